#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmapCache>

#include "ui/common/pictures.h"
#include "ui/learner_window/zor_window_view.h"

namespace zor::ui {
namespace {

struct JpegFacts {
    bool jfif = false;
    bool baseline = false;
    int precision = 0;
    int components = 0;
    int width = 0;
    int height = 0;
};

// Reads the markers up to the frame header.
JpegFacts readJpeg(const QByteArray& data) {
    JpegFacts facts;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data.at(i)); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return facts;
    for (qsizetype pos = 2; pos + 4 <= data.size();) {
        if (byte(pos) != 0xFF) return facts;
        const int marker = byte(pos + 1);
        const int length = byte(pos + 2) << 8 | byte(pos + 3);
        if (marker == 0xE0 && pos == 2)
            facts.jfif = data.mid(pos + 4, 5) == QByteArray("JFIF\0", 5);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            facts.baseline = marker == 0xC0;
            facts.precision = byte(pos + 4);
            facts.height = byte(pos + 5) << 8 | byte(pos + 6);
            facts.width = byte(pos + 7) << 8 | byte(pos + 8);
            facts.components = byte(pos + 9);
            return facts;
        }
        pos += 2 + length;
    }
    return facts;
}

TEST(Pictures, AreBaselineJfifOfTheirStatedSize) {
    const QSize sizes[] = {
        {240, 273}, {240, 276}, {240, 240}, {275, 206}, {240, 286}, {240, 317}, {240, 197},
        {240, 318}, {240, 323}, {240, 180}, {240, 320}, {240, 180}, {208, 210}, {240, 337},
        {240, 160}, {240, 336}, {277, 182}, {240, 180}, {240, 298}, {240, 180}, {240, 180},
    };
    for (int q = 1; q <= 21; ++q) {
        SCOPED_TRACE(q);
        QFile file(QStringLiteral(":/pictures/%1.jpg").arg(q, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const JpegFacts facts = readJpeg(file.readAll());
        EXPECT_TRUE(facts.jfif);
        EXPECT_TRUE(facts.baseline);
        EXPECT_EQ(facts.precision, 8);
        EXPECT_EQ(facts.components, 3);
        EXPECT_EQ(QSize(facts.width, facts.height), sizes[q - 1]);
        const QPixmap picture = plantPicture(q);
        EXPECT_EQ(picture.size(), sizes[q - 1]);
    }
    EXPECT_TRUE(plantPicture(0).isNull());
    EXPECT_TRUE(plantPicture(22).isNull());
}

TEST(Pictures, AreDecodedWhenFirstShown) {
    QPixmapCache::clear();
    ZOR zor;
    ZorWindowView view(zor);
    ASSERT_TRUE(view.load());
    QPixmap unused;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral(":/pictures/01.jpg"), &unused));
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral(":/pictures/02.jpg"), &unused));
}

}  // namespace
}  // namespace zor::ui
