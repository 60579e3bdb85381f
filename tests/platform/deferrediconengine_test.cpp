// The deferred icon: made on first use only, and from then on the same answers and pictures as
// the icon it was made into.
#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/deferrediconengine.h"

namespace {

QPixmap square(int pixels, QColor colour) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the ellipse are never painted,
    // so without this fill two equal squares could compare as different.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, pixels - 2, pixels - 2));
    return QPixmap::fromImage(image);
}

// The two sizes differ in colour and opacity, so a comparison also shows which of them a scaled
// picture was taken from.
QIcon twoSizes() {
    QIcon icon;
    icon.addPixmap(square(16, QColor(0, 120, 200, 180)));
    icon.addPixmap(square(32, QColor(200, 60, 0)));
    return icon;
}

// Goes through QIcon::paint rather than pixmap(), and onto white, so placement and blending count
// in the comparison too.
QImage painted(const QIcon& icon, QSize area, QIcon::Mode mode) {
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), area), Qt::AlignCenter, mode);
    return image;
}

TEST(DeferredIcon, IsMadeOnlyWhenAskedForAPictureOrASize) {
    int made = 0;
    const QIcon deferred = DeferredIconEngine::icon([&made] {
        ++made;
        return twoSizes();
    });
    // Copies of a QIcon share one engine. The maker runs at availableSizes() on the copy, taking
    // made from 0 to 1, and the later calls on the copy and on the original must leave it at 1.
    QIcon copy = deferred;
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(copy.availableSizes(), QList<QSize>({{16, 16}, {32, 32}}));
    copy.pixmap(24);
    deferred.actualSize(QSize(8, 8));
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, AnswersAsTheIconItWasMadeInto) {
    const QIcon real = twoSizes();
    const QIcon deferred = DeferredIconEngine::icon(twoSizes);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        // Against pictures of 16 and 32 pixels these sizes lie below, on, between and above, and
        // the last is not square. At ratio 2.0 a 16 by 16 request wants 32 device pixels, so it
        // can call for the larger picture.
        for (const QSize size : {QSize(8, 8), QSize(16, 16), QSize(20, 20), QSize(32, 32),
                                 QSize(48, 48), QSize(40, 20)}) {
            EXPECT_EQ(deferred.actualSize(size, mode), real.actualSize(size, mode))
                << size.width() << "x" << size.height() << " mode " << mode;
            for (qreal ratio : {1.0, 2.0}) {
                EXPECT_TRUE(deferred.pixmap(size, ratio, mode).toImage() ==
                            real.pixmap(size, ratio, mode).toImage())
                    << size.width() << "x" << size.height() << " at " << ratio << " mode " << mode;
            }
            EXPECT_TRUE(painted(deferred, size, mode) == painted(real, size, mode))
                << size.width() << "x" << size.height() << " mode " << mode;
        }
    }
}

}  // namespace
