// Path rules for settings and project words that may come from Windows, and the File_List
// encoding of the project file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "project/paths.h"
#include "project/projectsettings.h"
#include "project/projecttestsupport.h"

namespace {

// A row of either table test. The name only labels a failure, while expected holds a directory in
// the first table and a diagram name in the second.
struct DirCase {
    const char* name;
    const char* path;
    const char* expected;
};

}  // namespace

TEST(Paths, DirectoryPart) {
    projecttest::TempWorkDir dir;
    // The last row depends on this directory. Without it "icdir" would be handled like "aic", a
    // bare name whose directory is ".".
    std::filesystem::create_directory("icdir");
    const DirCase cases[] = {
        {"default setting", ".\\aic", "."},
        {"backslash", "sub\\ic\\aic", "sub\\ic"},
        {"slash counts like backslash", "sub/ic/aic", "sub/ic"},
        {"mixed, the last one wins", "sub/ic\\aic", "sub/ic"},
        {"no separator gives the working directory", "aic", "."},
        {"empty setting", "", "."},
        {"drive colon stays with the directory", "C:\\ic\\aic", "C:\\ic"},
        {"drive without separator", "C:aic", "C:"},
        {"root keeps its separator", "\\aic", "\\"},
        {"root of a drive keeps its separator", "C:\\aic", "C:\\"},
        {"an existing directory is the whole value", "icdir", "icdir"},
    };
    for (const DirCase& c : cases) {
        // An EXPECT lets the loop go on after a mismatch, so one run reports every wrong row by
        // its label.
        EXPECT_EQ(tarvel::directoryPart(c.path), c.expected) << c.name;
    }
}

// The name is what follows the last separator, cut at its first dot and put in upper case:
// "sub\\door.old.gra" gives "DOOR", not "DOOR.OLD". The byte \xe4 has to come through unchanged.
TEST(Paths, DiagramNameAndFileNamePart) {
    const DirCase cases[] = {
        {"subdirectory and two dots", "sub\\door.old.gra", "DOOR"},
        {"slash", "sub/lamp.gra", "LAMP"},
        {"drive colon", "C:door.gra", "DOOR"},
        {"no extension", "Door_2", "DOOR_2"},
        {"only a-z change", "t\xe4r.gra", "T\xe4R"},
        {"leading dot gives an empty name", ".hidden", ""},
    };
    for (const DirCase& c : cases) {
        EXPECT_EQ(tarvel::diagramName(c.path), c.expected) << c.name;
    }
    // All three separators occur here and the last one, the colon, decides. Unlike diagramName,
    // this keeps the extension and the case.
    EXPECT_EQ(tarvel::fileNamePart("a\\b/c:d.gra"), "d.gra");
}

TEST(Paths, JoinAndLocalForm) {
    EXPECT_EQ(tarvel::localPath("sub\\ic\\aic"), "sub/ic/aic");
    EXPECT_EQ(tarvel::joinPath(".", "sub\\door.gra"), "./sub/door.gra");
    // A directory that already ends in a separator gets no second one, which also keeps the root
    // "\\" from turning into "//proj.ini".
    EXPECT_EQ(tarvel::joinPath("ic\\", "proj.ini"), "ic/proj.ini");
    EXPECT_EQ(tarvel::joinPath("\\", "proj.ini"), "/proj.ini");
    EXPECT_EQ(projectFilePath("sub\\ic"), "sub/ic/proj.ini");
}

TEST(Paths, ScopedWorkingDirectoryRestoresOnEveryWayOut) {
    const auto before = std::filesystem::current_path();
    {
        // The inner braces end the object's life, so the check after them sees what the destructor
        // did.
        tarvel::ScopedWorkingDirectory cd("/");
        EXPECT_TRUE(cd.changed());
        EXPECT_EQ(std::filesystem::current_path(), "/");
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
    {
        // When the change fails, the working directory must be the old one both during the
        // object's life and after it.
        tarvel::ScopedWorkingDirectory cd("/no/such/directory");
        EXPECT_FALSE(cd.changed());
        EXPECT_EQ(std::filesystem::current_path(), before);
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(FileList, EncodingAndReading) {
    // Each entry is preceded by a blank, the first one included, so a list that isn't empty starts
    // with a blank.
    EXPECT_EQ(encodeFileList({"door.gra", "lamp.gra"}), " door.gra lamp.gra");
    EXPECT_EQ(encodeFileList({}), "");
    using Words = std::vector<std::string>;
    EXPECT_EQ(decodeFileList(" door.gra lamp.gra"), (Words{"door.gra", "lamp.gra"}));
    // An entry with a blank inside comes back as two entries; a leading blank is lost, since
    // empty words are skipped rather than ending the list.
    EXPECT_EQ(decodeFileList(encodeFileList({"my door.gra", " lamp.gra", "x.gra"})),
              (Words{"my", "door.gra", "lamp.gra", "x.gra"}));
    // Tabs and line ends separate words too, and "\r\n" counts as one gap without an empty word
    // between.
    EXPECT_EQ(decodeFileList("a\tb\r\nc"), (Words{"a", "b", "c"}));
    EXPECT_EQ(decodeFileList("   "), Words{});
}
