#pragma once
// Texts are bytes; the GUI shows and takes them as Latin-1, one byte one character, so every
// stored byte comes back unchanged. A character outside Latin-1 cannot be stored and is refused
// where it is typed (isLatin1).

#include <QString>
#include <string>

namespace tarvel {

inline QString toQString(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string fromQString(const QString& text) {
    QByteArray b = text.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

inline bool isLatin1(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() > 0xFF) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvel
