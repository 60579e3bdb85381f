// The INI reader and writer against hand-written files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "project/profile.h"
#include "project/projecttestsupport.h"

using projecttest::readFile;
using projecttest::TempWorkDir;
using projecttest::writeFile;
using tarvel::readProfileString;

namespace {

// For the cases where only success or refusal matters; the error text is dropped here. Tests that
// check the message call writeProfileString directly.
bool write(const std::string& file, const char* section, const char* key, std::string_view value) {
    std::string error;
    return tarvel::writeProfileString(file, section, key, value, error);
}

// Input for both the reading and the writing test. IC_Manager also stands in an earlier section,
// so a search that ignores sections finds the wrong value. The lines end in a bare LF, which lets
// the writing test see them become CR LF.
const char* const handWritten =
    "; settings of the simulation\n"
    "[Other]\n"
    "IC_Manager=wrong section\n"
    "\n"
    "[ simulation ]\n"
    "# the IC manager\n"
    "  ic_manager =   ic\\aic  \t\n"
    ";Message_File=commented out\n"
    "Message_File=\n"
    "no equals sign here\n"
    "\n"
    "[Files]\n"
    "File_List= door.gra lamp.gra\n";

// One lookup in handWritten; an expected value of "dflt" means that the key must not be found.
struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
};

}  // namespace

TEST(Profile, ReadsByCaseInsensitiveNamesWithBlanksDropped) {
    TempWorkDir dir;
    writeFile(dir.file("tvl.ini"), handWritten);
    const ReadCase cases[] = {
        {"case and blanks around names", "Simulation", "IC_Manager", "ic\\aic"},
        {"empty value is not the default", "SIMULATION", "message_file", ""},
        {"value keeps inner blanks, leading blank dropped", "Files", "File_List",
         "door.gra lamp.gra"},
        {"missing key gives the default", "Simulation", "Other_Key", "dflt"},
        {"missing section gives the default", "Nowhere", "IC_Manager", "dflt"},
        {"comment is not a key", "Simulation", ";Message_File", "dflt"},
    };
    for (const ReadCase& c : cases) {
        // "dflt" occurs nowhere in the text, so it tells a missing key from one that is present
        // with an empty value.
        EXPECT_EQ(readProfileString(dir.file("tvl.ini"), c.section, c.key, "dflt"), c.expected)
            << c.name;
    }
    // A file that doesn't exist is no error for the reader: the default comes back unchanged,
    // backslash included.
    EXPECT_EQ(readProfileString(dir.file("missing.ini"), "Simulation", "IC_Manager", ".\\aic"),
              ".\\aic");
}

TEST(Profile, ReadsCrLfAndLfAlike) {
    TempWorkDir dir;
    writeFile(dir.file("crlf.ini"), "[Simulation]\r\nIC_Manager=a\\b\r\nMessage_File=m.in\r\n");
    writeFile(dir.file("last.ini"), "[Simulation]\nMessage_File=m.in");  // no final line end
    // The comparison is exact, so a CR left at the end of the value, "a\\b\r", would fail here.
    EXPECT_EQ(readProfileString(dir.file("crlf.ini"), "Simulation", "IC_Manager", ""), "a\\b");
    EXPECT_EQ(readProfileString(dir.file("crlf.ini"), "Simulation", "Message_File", ""), "m.in");
    EXPECT_EQ(readProfileString(dir.file("last.ini"), "Simulation", "Message_File", ""), "m.in");
}

TEST(Profile, WriteKeepsOtherLinesAndOrderAndEndsLinesWithCrLf) {
    TempWorkDir dir;
    writeFile(dir.file("tvl.ini"), handWritten);
    // The key matches whatever its case, and only the value is exchanged: the indentation, the
    // spelling "ic_manager" and the blanks around the equals sign stay, while the blanks and tab
    // after the old value go.
    ASSERT_TRUE(write(dir.file("tvl.ini"), "Simulation", "IC_MANAGER", "x\\icm"));
    // A new key goes right behind "Message_File=", the last key line of its section, and so ahead
    // of the line without an equals sign.
    ASSERT_TRUE(write(dir.file("tvl.ini"), "simulation", "New_Key", "v"));
    EXPECT_EQ(readFile(dir.file("tvl.ini")),
              "; settings of the simulation\r\n"
              "[Other]\r\n"
              "IC_Manager=wrong section\r\n"
              "\r\n"
              "[ simulation ]\r\n"
              "# the IC manager\r\n"
              "  ic_manager =   x\\icm\r\n"
              ";Message_File=commented out\r\n"
              "Message_File=\r\n"
              "New_Key=v\r\n"
              "no equals sign here\r\n"
              "\r\n"
              "[Files]\r\n"
              "File_List= door.gra lamp.gra\r\n");
}

TEST(Profile, RewritingAValueThatStartsWithABlankLeavesTheLineAsItWas) {
    TempWorkDir dir;
    writeFile(dir.file("proj.ini"), "[Files]\nFile_List= door.gra lamp.gra\n");
    // The value brings a leading blank and the line already has one after the equals sign. If the
    // two added up, each pass would widen the gap, giving four blanks after three passes.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(write(dir.file("proj.ini"), "Files", "File_List", " door.gra lamp.gra"));
    }
    EXPECT_EQ(readFile(dir.file("proj.ini")), "[Files]\r\nFile_List= door.gra lamp.gra\r\n");
}

TEST(Profile, WriteCreatesFileAndSection) {
    TempWorkDir dir;
    ASSERT_TRUE(write(dir.file("new.ini"), "Simulation", "IC_Manager", ".\\aic"));
    EXPECT_EQ(readFile(dir.file("new.ini")), "[Simulation]\r\nIC_Manager=.\\aic\r\n");
    // A new section is set off by an empty line, and an empty value still gets its "File_List="
    // line. That line is why the read below yields "" instead of the default.
    ASSERT_TRUE(write(dir.file("new.ini"), "Files", "File_List", ""));
    EXPECT_EQ(readFile(dir.file("new.ini")),
              "[Simulation]\r\nIC_Manager=.\\aic\r\n\r\n[Files]\r\nFile_List=\r\n");
    EXPECT_EQ(readProfileString(dir.file("new.ini"), "Files", "File_List", "dflt"), "");
}

TEST(Profile, LongValuesAreNeverCut) {
    TempWorkDir dir;
    std::string value;
    // The entries have 13, 14 or 15 characters depending on the digits: 10 * 13 + 90 * 14 + 200 *
    // 15 = 4390 in all.
    for (int i = 0; i < 300; ++i) {
        value += " diagram" + std::to_string(i) + ".gra";
    }
    ASSERT_GT(value.size(), 489u);
    ASSERT_TRUE(write(dir.file("proj.ini"), "Files", "File_List", value));
    EXPECT_EQ(readProfileString(dir.file("proj.ini"), "Files", "File_List", ""),
              value.substr(1));  // only the surrounding blank goes
}

TEST(Profile, RefusesLineBreaksAndLeavesTheFileAlone) {
    TempWorkDir dir;
    writeFile(dir.file("tvl.ini"), "[Simulation]\nIC_Manager=a\n");
    // Written as it is, this value would put "[Injected]" on a line of its own, where it reads as
    // a section header. A CR in the key is refused likewise.
    EXPECT_FALSE(write(dir.file("tvl.ini"), "Simulation", "IC_Manager", "b\n[Injected]"));
    EXPECT_FALSE(write(dir.file("tvl.ini"), "Simulation", "Bad\rKey", "v"));
    // The bare LFs show that nothing was written at all, since a successful write would have
    // turned them into CR LF.
    EXPECT_EQ(readFile(dir.file("tvl.ini")), "[Simulation]\nIC_Manager=a\n");
    std::string error;
    // The writer creates a missing file but not its missing directories; the message carries the
    // system's reason.
    EXPECT_FALSE(tarvel::writeProfileString(dir.file("no/dir/tvl.ini"), "S", "K", "v", error));
    EXPECT_EQ(error, "Cannot write the file " + dir.file("no/dir/tvl.ini") +
                         ": No such file or directory");
}

TEST(Profile, FileThatCannotBeReadIsNotReplaced) {
    {
        // Something that is there but is no readable file: it must stay what it is.
        TempWorkDir dir;
        // Opening a FIFO for reading normally waits for a writer, so code that simply tried to
        // read it would hang this test instead of failing it.
        ASSERT_EQ(::mkfifo(dir.file("tvl.ini").c_str(), 0600), 0);
        std::string error;
        EXPECT_FALSE(tarvel::writeProfileString(dir.file("tvl.ini"), "Simulation", "IC_Manager",
                                                "b", error));
        EXPECT_EQ(error, "Cannot open the file " + dir.file("tvl.ini") + ": not a regular file");
        // Still a FIFO means that no regular file was put in its place.
        EXPECT_TRUE(std::filesystem::is_fifo(dir.file("tvl.ini")));
    }
    if (::geteuid() == 0) {
        return;  // the superuser reads every file whatever its permissions
    }
    TempWorkDir dir;
    writeFile(dir.file("tvl.ini"), "[Simulation]\nIC_Manager=a\nMessage_File=m.in\n");
    // Writing is allowed and reading is not. A writer that took the unreadable file for an empty
    // one could succeed here and lose Message_File.
    std::filesystem::permissions(dir.file("tvl.ini"), std::filesystem::perms::owner_write);
    std::string error;
    EXPECT_FALSE(
        tarvel::writeProfileString(dir.file("tvl.ini"), "Simulation", "IC_Manager", "b", error));
    EXPECT_EQ(error, "Cannot open the file " + dir.file("tvl.ini") + ": Permission denied");
    // Reading must be allowed again before the check, because readFile returns an empty string for
    // a file it can't open.
    std::filesystem::permissions(dir.file("tvl.ini"), std::filesystem::perms::owner_all);
    EXPECT_EQ(readFile(dir.file("tvl.ini")), "[Simulation]\nIC_Manager=a\nMessage_File=m.in\n");
}

// These forms work on a string in memory, so no temporary directory is needed. withProfileValue
// returns the whole new text, or nullopt when it refuses a name.
TEST(Profile, TextFormsAgreeWithTheFileForms) {
    const char* text = "[Simulation]\nIC_Manager=a\n";
    EXPECT_EQ(tarvel::profileValue(text, "simulation", "IC_MANAGER", ""), "a");
    EXPECT_EQ(tarvel::withProfileValue(text, "Simulation", "Message_File", "m.in"),
              "[Simulation]\r\nIC_Manager=a\r\nMessage_File=m.in\r\n");
    // A "]" inside the name would close the section header early, and with the key "K=1" the line
    // "K=1=v" would no longer show where the key ends.
    EXPECT_EQ(tarvel::withProfileValue(text, "Simu]lation", "K", "v"), std::nullopt);
    EXPECT_EQ(tarvel::withProfileValue(text, "Simulation", "K=1", "v"), std::nullopt);
}
