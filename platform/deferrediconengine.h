#pragma once
// An icon whose pictures are made when something first asks for them: its size, a pixmap, a
// paint. Until then it costs nothing; from then on it answers as the icon it was made into.
// Used for pictures that start-up would otherwise read and not show (the window icon on a
// platform that never asks for it, the extension buttons of bars that have room).

#include <QIcon>
#include <QIconEngine>
#include <functional>
#include <optional>

class DeferredIconEngine : public QIconEngine {
public:
    // make must answer an icon that is not null.
    static QIcon icon(std::function<QIcon()> make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;

private:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make(std::move(make)) {}
    QIcon& target();

    std::function<QIcon()> make;
    std::optional<QIcon> real;
};
