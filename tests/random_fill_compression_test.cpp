// The random fill cannot be stored smaller: deflate at its fastest level, as
// gzip -1 runs it, gains less than 1 % on a file with its checkpoints.
#include "generate/random_fill.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "generate/checkpoint.h"

namespace {

using namespace format;

TEST(RandomFillCompressionTest, DeflateAtItsFastestCannotShrinkIt)
{
    const std::size_t file_size = 4000000;
    std::string file(file_size, '\0');
    fill_random({0x0123456789abcdef, 0, 0, 0}, 0, file_size, file.data());
    for (std::size_t k = 0; k * 1000000 < file_size; ++k)
        write_checkpoint(file.data() + k * 1000000, static_cast<std::int32_t>(k), 1000000);

    uLongf packed_size = compressBound(file_size);
    std::vector<Bytef> packed(packed_size);
    ASSERT_EQ(compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(file.data()), file_size, 1), Z_OK);
    EXPECT_GT(static_cast<double>(packed_size), 0.99 * static_cast<double>(file_size));
}

} // namespace
