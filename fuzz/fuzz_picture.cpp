// Picture values, alone or in a fuzzed set file, resolved against a set folder
// that holds every kind of trap: links out, a link loop, a folder, a pipe, a
// sparse file over the size limit. Whatever the value, a picture that is
// handed out is an ordinary file of the set's folder within the limit, and
// nothing waits.
#include "FuzzFiles.h"
#include "core/questionset/CluePicture.h"
#include "core/questionset/SetLoader.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <sys/stat.h>

namespace {

struct Scene {
    QString setFile;
    QString folder; // canonical, without a slash at the end
};

const Scene &SetScene()
{
    static const Scene scene = [] {
        const QString root = pryx::fuzz::scratch().filePath(QStringLiteral("pictures"));
        QDir().mkpath(root + QStringLiteral("/sets/Quiz.media/folder"));
        QDir().mkpath(root + QStringLiteral("/elsewhere"));
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        };
        const QString media = root + QStringLiteral("/sets/Quiz.media/");
        write(root + QStringLiteral("/outside.png"), "secret");
        write(root + QStringLiteral("/elsewhere/x.png"), "secret");
        write(media + QStringLiteral("flag.png"), "flag");
        QFile huge(media + QStringLiteral("huge.png"));
        if (huge.open(QIODevice::WriteOnly))
            huge.resize(pryx::kPictureSizeLimit + 1);
        ::mkfifo(QFile::encodeName(media + QStringLiteral("fifo")).constData(), 0600);
        QFile::link(QStringLiteral("flag.png"), media + QStringLiteral("in"));
        QFile::link(QStringLiteral("../../outside.png"), media + QStringLiteral("out"));
        QFile::link(root + QStringLiteral("/outside.png"), media + QStringLiteral("abs"));
        QFile::link(QStringLiteral("loop2"), media + QStringLiteral("loop1"));
        QFile::link(QStringLiteral("loop1"), media + QStringLiteral("loop2"));
        QFile::link(QStringLiteral("../../elsewhere"), media + QStringLiteral("away"));
        QFile::link(QStringLiteral("/dev/zero"), media + QStringLiteral("dev"));
        Scene s;
        s.setFile = root + QStringLiteral("/sets/Quiz.TQ2");
        write(s.setFile, "[Round1]\r\n");
        s.folder = QFileInfo(root + QStringLiteral("/sets")).canonicalFilePath();
        return s;
    }();
    return scene;
}

void Check(const QString &value)
{
    const Scene &scene = SetScene();
    const pryx::PictureLocation location = pryx::ResolveCluePicture(scene.setFile, value);
    const pryx::PictureBytes bytes = pryx::ReadCluePicture(scene.setFile, value);
    const pryx::PictureProblem form = pryx::CheckPictureValue(value);
    if (form != pryx::PictureProblem::None && (location.problem != form || bytes.problem != form))
        std::abort();
    if (!location.ok()) {
        if (!location.path.isEmpty() || bytes.ok())
            std::abort();
        return;
    }
    if (!location.path.startsWith(scene.folder + QLatin1Char('/')))
        std::abort();
    struct stat info {};
    if (::lstat(QFile::encodeName(location.path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > pryx::kPictureSizeLimit)
        std::abort();
    if (bytes.ok() && (bytes.path != location.path || bytes.data.size() != info.st_size))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        // A set file beside the pictures ("[" is odd): every picture it names.
        const Scene &scene = SetScene();
        const QString path = QFileInfo(scene.setFile).path() + QStringLiteral("/Fuzzed.TQ2");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(reinterpret_cast<const char *>(data), qint64(size));
        file.close();
        const pryx::QuestionSet set = pryx::LoadSetFile(path);
        for (const auto &round : set.Categories) {
            for (const pryx::CategoryEntry &entry : round) {
                for (const QString &picture : entry.Pictures)
                    Check(picture);
            }
        }
        return 0;
    }
    Check(QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    return 0;
}
