/*
 * Measures how much heap the binary reader uses and checks that the amount follows the data an
 * image really holds. The first test builds compressed images, by hand or through the writer, and
 * reads each one typed and untyped under a byte cap while a HeapPeak counter is alive. Images that
 * would expand past their budget must fail with the memory message, while an ordinary chapter must
 * stay below a quarter of its own. The second test overwrites the stored length fields of sound
 * data and checks that a huge claim causes no matching allocation.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

#include "BinaryImage.h"
#include "BinaryRecords.h"
#include "resources/BinarySerializer.h"
#include "resources/LocalDataStore.h"
#include "support/PeakMemory.h"

namespace Quillora::Player::BinaryTest {
namespace {

using Testing::BinaryImage;
using Testing::MiB;
using Bytes = std::vector<std::uint8_t>;

Bytes Zlib(const Bytes& body) {
    // compressBound gives the worst case, so compress2 has room enough. It then sets size to the
    // bytes it wrote, and the resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    Bytes out(size);
    compress2(out.data(), &size, body.data(), static_cast<uLong>(body.size()), 9);
    out.resize(size);
    return BinaryImage::Wrap(out, 2, 1);
}

Bytes StoryImage(std::size_t blocks, const std::function<std::string(std::size_t)>& blockId) {
    Book book;
    for (std::size_t b = 0; b < blocks; ++b) {
        auto block = std::make_shared<Block>();
        block->id = blockId(b);
        for (int line = 0; line < 5; ++line) {
            auto label = std::make_shared<Label>();
            // One id for all labels: 2000 blocks make 10,000 uses of the same text, while the
            // label texts all differ.
            label->id = "Narrator";
            label->text = "Line " + std::to_string(line) + " of block " + std::to_string(b);
            block->commands.push_back(label);
        }
        book.blocks.push_back(block);
    }
    return *BinarySerializer::Serialize(book);
}

struct BudgetCase {
    const char* name;
    Bytes image;
    std::function<bool(const Bytes&, const BinaryReadOptions&)> readTyped;
    std::size_t maxMemory;  // the read's cap
    bool readable;
    std::size_t peakBound;  // heap growth while reading, typed and untyped alike
};

bool ReadsAsBook(const Bytes& image, const BinaryReadOptions& options) {
    return BinarySerializer::Deserialize<Book>(image, options) != nullptr;
}
bool ReadsAsTexts(const Bytes& image, const BinaryReadOptions& options) {
    return BinarySerializer::Deserialize<std::vector<std::string>>(image, options).has_value();
}

TEST(BinaryMemoryBudget, HostileImagesFailWithinTheBudgetAndRealOnesStayFarBelowIt) {
    const std::size_t Million = 1000 * 1000;  // elements of 32 bytes: 32 MB each, over a cap of 8 MiB
    BinaryImage nulls;
    nulls.Sequence(Million);
    for (std::size_t i = 0; i < Million; ++i) nulls.Null();
    BinaryImage emptyPool;
    emptyPool.Pool(std::initializer_list<std::string>{});
    Bytes emptyPoolBody = emptyPool.Sequence(0).BodyBytes();
    // The same body with two million empty pool texts in place of the empty pool.
    Bytes poolCount;
    BinaryImage::Put32(poolCount, static_cast<std::uint32_t>(Million));
    // The pool count sits in bytes 4 to 7, behind the four-byte row count. With the count set to a
    // million, each zero byte inserted at offset 8 is the length prefix of one empty text, so a
    // single byte of body asks for a whole string object.
    std::copy(poolCount.begin(), poolCount.end(), emptyPoolBody.begin() + 4);
    emptyPoolBody.insert(emptyPoolBody.begin() + 8, Million, 0);

    // A book whose thousand blocks all take their id from one pooled text of 256 KiB.
    BinaryImage sameId;
    sameId.Row("Quillora.Testing.Book", {"blocks", "id"}).Row("Quillora.Testing.Block", {"commands", "id"});
    sameId.Pool({std::string(256 * 1024, 'x')}).Record(0).Sequence(1000);
    // A few bytes per block, but a reader that copies the id needs 256 KiB for each: 1000 blocks
    // come to 250 MiB. The fields follow the order of the row, commands before id.
    for (int b = 0; b < 1000; ++b) sameId.Record(1).Sequence(0).Raw({251, 0});
    sameId.Text("book");
    std::vector<BudgetCase> cases;
    cases.push_back({"a chapter naming one speaker thousands of times",
                     StoryImage(2000, [](std::size_t b) { return "block-" + std::to_string(b); }), ReadsAsBook,
                     BinaryReadOptions::DefaultMaxMemory, true, 16 * MiB});
    // The size check at the end of the test finds this case by its index 1, so its place in the
    // list matters.
    cases.push_back({"every block with the same long pooled id", Zlib(sameId.BodyBytes()),
                     ReadsAsBook, BinaryReadOptions::DefaultMaxMemory, false, 40 * MiB});
    cases.push_back({"a million null elements over the cap", Zlib(nulls.BodyBytes()), ReadsAsTexts, 8 * MiB,
                     false, 12 * MiB});
    cases.push_back({"a million empty pool texts over the cap", Zlib(emptyPoolBody), ReadsAsTexts, 8 * MiB,
                     false, 12 * MiB});

    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryReadOptions options;
        options.maxMemory = c.maxMemory;
        std::string messages;
        options.onError = [&](const std::string& m) { messages += m + "\n"; };
        {
            Testing::HeapPeak peak;
            EXPECT_EQ(c.readTyped(c.image, options), c.readable);
            EXPECT_LT(peak.Bytes(), c.peakBound);
            if (c.readable) {
                // Far below its budget: a quarter of it holds the image, the body and the result.
                std::size_t body = BinarySerializer::CreateReadStream(c.image, options)->bytes.size();
                std::size_t budget = BinaryReadOptions::BaseMemory + options.memoryPerBodyByte * body;
                EXPECT_LT(peak.Bytes(), budget / 4) << peak.Bytes() << " of " << budget;
            }
        }
        if (!c.readable) {
            // Checked before the untyped read, which reports into the same string, so the message
            // must come from the typed read.
            EXPECT_NE(messages.find("more memory than the image allows"), std::string::npos) << messages;
        }
        {
            Testing::HeapPeak peak;
            EXPECT_EQ(!BinarySerializer::Deserialize(c.image, options).IsNull(), c.readable);
            EXPECT_LT(peak.Bytes(), c.peakBound);
        }
    }
    // The hostile story image is small on disk.
    EXPECT_LT(cases[1].image.size(), 4096u);
}

} // namespace
} // namespace Quillora::Player::BinaryTest

namespace Quillora::Player::BinaryTest {
namespace {

// A length field in a header is a hint: a small image or file that announces hundreds of
// megabytes costs what its data really inflate to.
TEST(BinaryMemoryBudget, LyingLengthFieldsCostWhatTheDataHold) {
    std::string text(300 * 1024, ' ');
    std::uint32_t seed = 7;
    // A fixed seed gives the same letters on each run, and unsigned arithmetic wraps by
    // definition. The first step turns 7 into 3429651764; shifted right by 16 that is 52332, and
    // modulo 26 it is 20, the letter 'u'. Such text has few repeats, so the compressed data stay
    // large.
    for (char& c : text) c = static_cast<char>('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 26);
    BinaryImage value;
    Bytes image = Zlib(value.Text(text).BodyBytes());
    // Bytes 6 to 9 hold the body length, lowest byte first. They now read FF FF FF 0F, close to
    // 256 MiB for a body of about 300 KiB, and the read must still succeed.
    for (int i = 0; i < 4; ++i) image[6 + i] = static_cast<std::uint8_t>(0x0FFFFFFFu >> (8 * i));
    {
        Testing::HeapPeak peak;
        auto back = BinarySerializer::Deserialize<std::string>(image);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, text);
        EXPECT_LT(peak.Bytes(), 8 * MiB);
    }

    Bytes file = LocalDataStore::Pack(Bytes(text.begin(), text.end()));
    const std::uint32_t claimed = 200u * 1024 * 1024;
    // The packed file keeps its length in bytes 4 to 7, lowest first: 200 MiB becomes 00 00 80 0C.
    // Unlike the image above, a file whose data do not match this claim must be refused.
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
    {
        Testing::HeapPeak peak;
        EXPECT_EQ(LocalDataStore::Unpack(file), std::nullopt);
        EXPECT_LT(peak.Bytes(), 8 * MiB);
    }
}

} // namespace
} // namespace Quillora::Player::BinaryTest
