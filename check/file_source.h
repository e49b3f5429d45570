// The bytes of an open file, or of standard input, for the check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/byte_source.h"
#include "check/medium_reader.h"
#include "platform/platform.h"

namespace check {

class FileSource : public ByteSource {
public:
    // Reads `file` from its start in pieces of at most `longest_piece`
    // bytes, the `way` a file is read (a stream is read as it comes). A
    // stream can be read only once: its first bytes, read already, are given
    // as `head` and come first.
    FileSource(FileHandle file, bool stream, std::vector<unsigned char> head = {},
               ReadingWay way = ReadingWay::cached);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // False when there is no memory for the buffer.
    bool allocate(std::uint32_t longest_piece);

    const unsigned char* next(std::uint32_t length, std::uint32_t& got) override;
    bool read_at(std::uint64_t offset, unsigned char* data, std::uint32_t length, std::uint32_t& got) override;
    bool resume_at(std::uint64_t offset) override;
    const char* failure() const override;

    // Whether the file's bytes came from the medium, past the page cache.
    bool reads_from_medium() const { return reader_.from_medium; }
    // Lets the reads still on their way end, and gives back the memory.
    void finish();

private:
    FileHandle file_;
    bool stream_;
    ReadingWay way_;
    std::uint32_t longest_piece_ = 0;
    MediumReader reader_;
    std::vector<unsigned char> head_;
    std::size_t head_used_ = 0;
    unsigned char* buffer_ = nullptr;
    std::size_t buffer_bytes_ = 0;
    const char* failure_ = "";
};

} // namespace check
