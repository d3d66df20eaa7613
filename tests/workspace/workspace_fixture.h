#pragma once

#include "buffer_list_fixture.h"
#include "editor/text_editor.h"
#include "workspace/workspace.h"

#include <memory>

namespace corvid::testing {

// The whole IDE without a window: a real editor, real files in a fresh directory, and a host
// that answers from a script. Every queued answer must be used and no error shown.
class WorkspaceFixture : public ::testing::Test {
protected:
    fs::path Dir;
    TTextEditor Editor;
    TScriptedHost Host;
    std::unique_ptr<TWorkspace> Model;

    void SetUp() override {
        char name[] = "/tmp/corvid-workspace-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        Model = std::make_unique<TWorkspace>(Editor, Host);
    }
    void TearDown() override {
        Model.reset();
        EXPECT_TRUE(Host.AllAnswersUsed()) << "an answer was queued for a question never asked";
        EXPECT_TRUE(Host.Errors.empty()) << Host.Errors.front();
        fs::remove_all(Dir);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = Dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The editor's lines joined with LF.
    std::string Text() const {
        std::string text;
        const TTextEditorFile& file = Editor.File();
        for (int line = 0; line < file.LineCount(); ++line)
            text += (line > 0 ? "\n" : "") + std::string(file.LineText(line));
        return text;
    }
};

} // namespace corvid::testing
