/*
 * Gives the checker its bytes from a file or a stream. A file goes through the medium reader,
 * which holds the buffer, and can be read again at an offset or restarted past a bad stretch. A
 * stream fills a page buffer of its own, starting with the bytes already taken from it before the
 * check (head_), and refuses both.
 */
#include "check/file_source.h"

#include <algorithm>
#include <cstring>

namespace check {

FileSource::FileSource(FileHandle file, bool stream, std::vector<unsigned char> head, ReadingWay way)
    : file_(file), stream_(stream), way_(way), head_(std::move(head))
{
}

FileSource::~FileSource()
{
    finish();
}

// Nulling buffer_ keeps the destructor's second call from releasing the pages again.
void FileSource::finish()
{
    end_medium_reader(reader_);
    if (buffer_ != nullptr)
        platform::release_pages(buffer_, buffer_bytes_);
    buffer_ = nullptr;
}

bool FileSource::allocate(std::uint32_t longest_piece)
{
    longest_piece_ = longest_piece;
    // A file is read by the medium reader, which holds its own buffer.
    if (!stream_)
        return begin_medium_reader(reader_, file_, longest_piece, way_, 0);
    buffer_bytes_ = std::max<std::size_t>(longest_piece, 1);
    buffer_ = static_cast<unsigned char*>(platform::allocate_pages(buffer_bytes_));
    return buffer_ != nullptr;
}

const unsigned char* FileSource::next(std::uint32_t length, std::uint32_t& got)
{
    got = 0;
    if (!stream_) {
        const unsigned char* piece = read_piece(reader_, length, got);
        if (piece == nullptr)
            failure_ = platform::read_failure();
        return piece;
    }
    // What the stream gave before the check began comes first.
    const std::size_t from_head = std::min<std::size_t>(length, head_.size() - head_used_);
    std::memcpy(buffer_, head_.data() + head_used_, from_head);
    head_used_ += from_head;
    got = static_cast<std::uint32_t>(from_head);
    while (got < length) {
        std::uint32_t count = 0;
        // A failed read gives null, and the bytes this call already gathered are dropped.
        if (!platform::read_file(file_, buffer_ + got, length - got, count)) {
            failure_ = platform::read_failure();
            return nullptr;
        }
        if (count == 0)
            break;
        got += count;
    }
    return buffer_;
}

bool FileSource::read_at(std::uint64_t offset, unsigned char* data, std::uint32_t length, std::uint32_t& got)
{
    if (stream_) {
        failure_ = "a stream cannot be read again";
        return false;
    }
    if (!platform::read_file_at(file_, offset, data, length, got)) {
        failure_ = platform::read_failure();
        return false;
    }
    return true;
}

bool FileSource::resume_at(std::uint64_t offset)
{
    if (stream_)
        return false;
    // The reader starts again past what could not be read.
    end_medium_reader(reader_);
    // The old reader is ended first; a failure to start the new one is reported as a lack of
    // memory.
    if (!begin_medium_reader(reader_, file_, longest_piece_, way_, offset)) {
        failure_ = "not enough memory";
        return false;
    }
    return true;
}

const char* FileSource::failure() const
{
    return failure_;
}

} // namespace check
