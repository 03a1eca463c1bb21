/*
 * Gives the general media file checks a picture's size limit, problem values and texts. The same
 * value can be taken to three depths: CheckPictureValue looks at its text, ResolveCluePicture
 * finds the file, and ReadCluePicture opens it and returns its bytes. None of them needs another
 * to have run first, and each passes its outcome through PictureProblemOf.
 */
#include "core/questionset/CluePicture.h"

namespace pryx {

// The shared values keep their numbers.
static_assert(int(PictureProblem::Unreadable) == int(MediaFileProblem::Unreadable));
static_assert(int(PictureProblem::NoPicture) == int(MediaFileProblem::NoFile));

PictureProblem PictureProblemOf(MediaFileProblem problem)
{
    // The cast relies on both enums listing the shared values in the same order. A value added
    // before Unreadable in only one of them stops the build at the asserts above; new picture
    // problems belong after it.
    return PictureProblem(int(problem));
}

QString PictureProblemText(PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::None:
        return QStringLiteral("the picture can be shown");
    case PictureProblem::NoPicture:
        return QStringLiteral("the clue has no picture");
    case PictureProblem::BadCharacters:
        return QStringLiteral("its path holds control characters");
    case PictureProblem::Absolute:
        return QStringLiteral("its path is absolute; a picture's path starts in the set's folder");
    case PictureProblem::Backslash:
        return QStringLiteral("its path uses \"\\\"; folders are separated by \"/\"");
    case PictureProblem::ClimbsOut:
        return QStringLiteral("its path climbs out of the set's folder with \"..\"");
    case PictureProblem::Missing:
        return QStringLiteral("the file does not exist");
    case PictureProblem::LinkLoop:
        return QStringLiteral("its links lead round in a loop");
    case PictureProblem::OutsideSetFolder:
        return QStringLiteral("it is a link that leads outside the set's folder");
    case PictureProblem::NotAFile:
        return QStringLiteral("it is not an ordinary file");
    // The size repeats kPictureSizeLimit in words and must change with it.
    case PictureProblem::TooLarge:
        return QStringLiteral("the file is larger than 20 MB");
    case PictureProblem::Unreadable:
        return QStringLiteral("the file cannot be read");
    case PictureProblem::NotAPicture:
        return QStringLiteral("it is not a picture the game can show (PNG, JPEG, GIF or SVG)");
    case PictureProblem::TooCostly:
        return QStringLiteral("showing it would take more memory or drawing than the game allows; save it with "
                              "fewer pixels, as a JPEG that is not progressive, or with fewer shapes");
    }
    return {};
}

PictureProblem CheckPictureValue(const QString &value)
{
    return PictureProblemOf(CheckMediaPath(value));
}

PictureLocation ResolveCluePicture(const QString &setFilePath, const QString &value)
{
    const MediaFileLocation file = ResolveMediaFile(setFilePath, value, kPictureSizeLimit);
    return {PictureProblemOf(file.problem), file.path};
}

PictureBytes ReadCluePicture(const QString &setFilePath, const QString &value)
{
    PictureBytes result;
    const OpenedMediaFile file = OpenMediaFile(setFilePath, value, kPictureSizeLimit);
    QByteArray data;
    // The opened file is handed on without a test of its own, and the problem that ReadWholeFile
    // returns decides. The bytes go into a local first, so path and data stay empty after a failed
    // read.
    result.problem = PictureProblemOf(ReadWholeFile(file, kPictureSizeLimit, data));
    if (!result.ok())
        return result;
    result.path = file.path;
    result.data = std::move(data);
    return result;
}

QString PictureFolderName(const QString &setFilePath)
{
    return MediaFolderName(setFilePath);
}

} // namespace pryx
