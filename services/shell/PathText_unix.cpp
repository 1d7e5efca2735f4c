#include "PathText.h"

#include <QFile>
#include <QStringDecoder>

#include <string_view>

QString TextOf(const NativePath& path) {
    // fromRawData borrows the path's bytes without a copy, which is enough for the length of this
    // call.
    return QFile::decodeName(
        QByteArray::fromRawData(path.data(), static_cast<qsizetype>(path.size())));
}

void NameOf(const NativePath& path, QString& text) {
    const std::string_view name =
        std::string_view(path).substr(path.size() == 1 ? 0 : FileNameStart(path));
    // As decodeName() reads names: UTF-8, each byte that is not a replacement character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text.resize(static_cast<qsizetype>(name.size()));
    const QChar* end =
        decoder.appendToBuffer(text.data(), QByteArrayView(name.data(), std::ssize(name)));
    text.truncate(end - text.constData());
}

NativePath NativePathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
