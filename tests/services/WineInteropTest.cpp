// The Linux build and the Windows build under Wine read what the other wrote in user.DOSATTRIB.
// Registered by the Windows cross build, which builds the probe and runs this under its Wine.
#include "FileAttributes.h"
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class WineInterop : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("QUORVANE_WINE_PROBE");
        if (!path || !*path)
            GTEST_SKIP() << "QUORVANE_WINE_PROBE names no Windows probe (the cross build sets it)";
        probe = path;
        if (!HasUserExtendedAttributes(folder.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes";
    }

    // Runs the probe under Wine and gives its output, or "failed".
    std::string Probe(const std::string& command, const NativePath& path,
                      const std::string& bits = "") {
        std::string windowsPath = "Z:" + path;
        for (char& c : windowsPath)
            c = c == '/' ? '\\' : c;
        const std::string line =
            "wine '" + probe + "' " + command + " '" + windowsPath + "' " + bits + " 2>/dev/null";
        FILE* output = popen(line.c_str(), "r");
        std::string text;
        char buffer[256];
        while (output && std::fgets(buffer, sizeof buffer, output))
            text += buffer;
        const int status = output ? pclose(output) : -1;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return status == 0 ? text : "failed";
    }

    TempFolder folder;
    std::string probe;
};

TEST_F(WineInterop, LinuxReadsWhatTheWindowsBuildWrote) {
    const NativePath file = folder.AddFile("from-windows.txt");
    ASSERT_EQ(Probe("set", file, "6"), "");
    EXPECT_EQ(ReadAttributes(file), attr::Hidden | attr::System);
    ASSERT_EQ(Probe("set", file, "1"), "");
    EXPECT_EQ(ReadAttributes(file), attr::ReadOnly);
    ASSERT_EQ(Probe("set", file, "80"), "");
    EXPECT_EQ(ReadAttributes(file), attr::Normal);

    const NativePath sub = folder.AddFolder("from-windows");
    ASSERT_EQ(Probe("set", sub, "2"), "");
    EXPECT_EQ(ReadAttributes(sub), attr::Directory | attr::Hidden);
}

TEST_F(WineInterop, TheWindowsBuildReadsWhatLinuxWrote) {
    // Wine adds archive to every file; the bits that matter are compared.
    const std::uint32_t shown = attr::ReadOnly | attr::Hidden | attr::System | attr::Directory;
    const auto wineBits = [&](const NativePath& path) {
        return std::strtoul(Probe("get", path).c_str(), nullptr, 16) & shown;
    };
    const NativePath file = folder.AddFile("from-linux.txt");
    std::error_code error;
    for (const std::uint32_t value : {attr::Hidden, attr::System, attr::ReadOnly}) {
        ASSERT_TRUE(ReplaceAttributes(file, value, error)) << error.message();
        EXPECT_EQ(wineBits(file), value);
    }
    const NativePath sub = folder.AddFolder("from-linux");
    ASSERT_TRUE(ReplaceAttributes(sub, attr::System, error)) << error.message();
    EXPECT_EQ(wineBits(sub), attr::Directory | attr::System);
}

} // namespace
