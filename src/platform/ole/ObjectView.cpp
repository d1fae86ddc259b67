#include "platform/ole/ObjectView.h"

#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "platform/Failure.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace platform::ole {

namespace {

// Text files larger than this are shown as their icon: laying out more text
// than anyone could read in a small box would hold up the interface.
constexpr qint64 kMaxTextFileBytes = qint64{16} * 1024 * 1024;

// Text is never drawn smaller than this; a text too long for its area even so
// shows its beginning.
constexpr qreal kMinTextScale = 0.25;

constexpr int kIconSize = 32;
constexpr int kIconGap = 4;

QIcon iconFor(const QMimeType& type) {
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) {
        icon = QIcon::fromTheme(type.genericIconName());
    }
    if (icon.isNull()) {
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
    return icon;
}

// At most `maxBytes` + 1 bytes of the file, so a file that grew since its size
// was looked at is still read within bounds.
QByteArray readAtMost(QFile& file, qint64 maxBytes) {
    if (!file.open(QIODevice::ReadOnly)) {
        throw Failure(FailureKind::Unreadable, "cannot open " + file.fileName().toStdString() +
                                                   ": " + file.errorString().toStdString());
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        throw Failure(FailureKind::Unreadable, "cannot read " + file.fileName().toStdString() +
                                                   ": " + file.errorString().toStdString());
    }
    return bytes;
}

}  // namespace

ObjectView ObjectView::load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw Failure(FailureKind::NotFound, "no such file: " + path.toStdString());
    }
    if (!info.isFile()) {
        throw Failure(FailureKind::Unreadable, "not a file: " + path.toStdString());
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);

    // A large file is read whole only when it may be a picture: a video or
    // an archive is shown by its icon without reading it.
    const qint64 size = info.size();
    const bool mayBePicture =
        type.name().startsWith(QLatin1String("image/")) || type.isDefault();  // unknown content
    const bool readIt =
        size <= kMaxTextFileBytes || (mayBePicture && size <= formats::maxPictureFileBytes());

    ObjectView view;
    const qint64 maxBytes = std::max(kMaxTextFileBytes, formats::maxPictureFileBytes());
    QFile file(path);
    const QByteArray bytes = readIt ? readAtMost(file, maxBytes) : QByteArray();
    if (readIt && bytes.size() <= maxBytes) {
        try {
            view.m_picture = formats::decodePicture(bytes);
            view.m_kind = Kind::Picture;
            return view;
        } catch (const Failure&) {
            // Not a picture we read: try the other views.
        }
        if (bytes.size() <= kMaxTextFileBytes) {
            if (const auto rtf = formats::rtf::readRtf(bytes)) {
                view.m_document = std::make_shared<QTextDocument>();
                formats::rtf::toTextDocument(*rtf, *view.m_document);
                view.m_kind = Kind::Text;
                return view;
            }
            if (type.inherits(QStringLiteral("text/plain"))) {
                view.m_document = std::make_shared<QTextDocument>();
                view.m_document->setPlainText(QString::fromUtf8(bytes));
                view.m_kind = Kind::Text;
                return view;
            }
        }
    }
    view.m_icon = iconFor(type);
    view.m_name = info.fileName();
    view.m_kind = Kind::Icon;
    return view;
}

qreal ObjectView::fitText(const QSize& area) const {
    if (area == m_textArea) {
        return m_textScale;
    }
    // The text fills the width of the area. When it is taller than the area
    // at its own size, it is laid out wider and drawn smaller, as little
    // smaller as lets it fit; the scale is found by halving the interval
    // between the smallest scale and 1.
    const auto heightAt = [&](qreal scale) {
        m_document->setTextWidth(area.width() / scale);
        return m_document->size().height() * scale;
    };
    qreal scale = 1.0;
    if (heightAt(1.0) > area.height()) {
        qreal low = kMinTextScale;
        qreal high = 1.0;
        for (int step = 0; step < 10; ++step) {
            const qreal middle = (low + high) / 2;
            (heightAt(middle) > area.height() ? high : low) = middle;
        }
        scale = low;
        heightAt(scale);
    }
    m_textArea = area;
    m_textScale = scale;
    return scale;
}

void ObjectView::paint(QPainter& painter, const QRect& area, const QPalette& palette) const {
    if (area.isEmpty()) {
        return;
    }
    switch (m_kind) {
        case Kind::Empty:
            return;
        case Kind::Picture: {
            const QSize fitted = m_picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(), fitted);
            target.moveCenter(area.center());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            m_picture.draw(painter, target);
            return;
        }
        case Kind::Text: {
            m_document->setDefaultFont(painter.font());
            const qreal scale = fitText(area.size());
            painter.save();
            painter.setClipRect(area);
            painter.translate(area.topLeft());
            painter.scale(scale, scale);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette = palette;
            m_document->documentLayout()->draw(&painter, context);
            painter.restore();
            return;
        }
        case Kind::Icon: {
            const QFontMetrics metrics(painter.font());
            const int blockHeight = kIconSize + kIconGap + metrics.height();
            const int top = area.top() + std::max(0, (area.height() - blockHeight) / 2);
            const QRect iconRect(area.left() + (area.width() - kIconSize) / 2, top, kIconSize,
                                 kIconSize);
            m_icon.paint(&painter, iconRect);
            const QRect nameRect(area.left(), iconRect.bottom() + 1 + kIconGap, area.width(),
                                 metrics.height());
            painter.setPen(palette.color(QPalette::Text));
            painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
                             metrics.elidedText(m_name, Qt::ElideMiddle, area.width()));
            return;
        }
    }
}

}  // namespace platform::ole
