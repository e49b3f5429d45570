#pragma once

// The run record as the program starts with it, for unit tests that drive a
// stage directly. Made fresh when constructed and again when it goes, so
// that no test leaves its choices to the next: the section buffer is
// released and an output file left open is closed.
class FreshRunState {
public:
    FreshRunState();
    ~FreshRunState();
    FreshRunState(const FreshRunState&) = delete;
    FreshRunState& operator=(const FreshRunState&) = delete;
};
