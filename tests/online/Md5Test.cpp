/*
 * Compares Md5 with the published reference digests and with the md5sum tool, and pins down what
 * it returns before any input. The same bytes are fed in pieces of random length, since the digest
 * must not depend on how the input is split. The random generators have fixed seeds, so a failure
 * repeats on the next run.
 */
#include "online/Md5.h"

#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// RFC 1321, appendix A.5.
TEST(Md5Test, ReferenceVectorsInRandomPieces)
{
    const struct {
        std::string message;
        const char* digest;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    std::mt19937 random(1321);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        for (int round = 0; round < 20; ++round) {
            Md5 md5;
            // An Update of length 0 still counts as input. The empty message depends on it: its
            // loop below never runs, and an object never updated gives zeros instead of d41d8cd9….
            md5.Update(row.message.data(), 0);
            for (size_t at = 0; at < row.message.size();) {
                // Lengths run from 0 to 69, so a piece can be empty or longer than MD5's 64-byte
                // block. An empty piece leaves `at` where it is and the loop draws again.
                const size_t piece = std::min<size_t>(row.message.size() - at, random() % 70);
                md5.Update(row.message.data() + at, piece);
                at += piece;
            }
            EXPECT_EQ(md5.GetHexDigest(), row.digest);
        }
    }
}

TEST(Md5Test, AgreesWithMd5sumAndGoesOnAfterADigest)
{
    lvtest::TempDir dir;
    std::mt19937 random(5);
    std::string bytes(300000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    lvtest::WriteFileBytes(dir / "data", bytes);
    std::string expected;
    ASSERT_EQ(lvtest::RunCommand("md5sum '" + (dir / "data").string() + "' | cut -c1-32", &expected), 0);

    Md5 whole;
    whole.Update(bytes.data(), bytes.size());
    Md5 pieces;
    std::string halfway;
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min<size_t>(bytes.size() - at, random() % 5000);
        pieces.Update(bytes.data() + at, piece);
        at += piece;
        // Taken once, at the first piece that reaches the middle. The remaining pieces follow it,
        // and the final digest must still equal that of the whole.
        if (halfway.empty() && at >= bytes.size() / 2)
            halfway = pieces.GetHexDigest(); // does not end the computation
    }
    // The captured output of cut ends in a line break, hence the "\n".
    EXPECT_EQ(whole.GetHexDigest() + "\n", expected);
    EXPECT_EQ(pieces.GetHexDigest(), whole.GetHexDigest());
    EXPECT_NE(halfway, whole.GetHexDigest());
}

TEST(Md5Test, NothingFedGivesZeros)
{
    EXPECT_EQ(Md5().GetDigest(), Md5::Digest{});
    EXPECT_EQ(Md5().GetHexDigest(), std::string(32, '0'));
}

} // namespace
