#include "check/file_source.h"

#include <algorithm>
#include <cstring>

FileSource::FileSource(FileHandle file, bool stream, std::vector<unsigned char> head)
    : file_(file), stream_(stream), head_(std::move(head))
{
}

FileSource::~FileSource()
{
    if (buffer_ != nullptr)
        platform::release_pages(buffer_, buffer_bytes_);
}

bool FileSource::allocate(std::uint32_t longest_piece)
{
    buffer_bytes_ = std::max<std::size_t>(longest_piece, 1);
    buffer_ = static_cast<unsigned char*>(platform::allocate_pages(buffer_bytes_));
    return buffer_ != nullptr;
}

const unsigned char* FileSource::next(std::uint32_t length, std::uint32_t& got)
{
    got = 0;
    // What the stream gave before the check began comes first.
    const std::size_t from_head = std::min<std::size_t>(length, head_.size() - head_used_);
    std::memcpy(buffer_, head_.data() + head_used_, from_head);
    head_used_ += from_head;
    got = static_cast<std::uint32_t>(from_head);
    while (got < length) {
        std::uint32_t count = 0;
        const bool read = stream_ ? platform::read_file(file_, buffer_ + got, length - got, count)
                                  : platform::read_file_at(file_, offset_ + got, buffer_ + got, length - got, count);
        if (!read) {
            failure_ = platform::read_failure();
            return nullptr;
        }
        if (count == 0)
            break;
        got += count;
    }
    offset_ += got;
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
    offset_ = offset;
    return true;
}

const char* FileSource::failure() const
{
    return failure_;
}
