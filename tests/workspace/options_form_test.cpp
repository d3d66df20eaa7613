/*
 * Drives the options dialog's form against an in-memory configuration store, shell options, editor
 * options and a list of code templates. Open fills the settings from the editor options, builds a
 * tree of the store's key names, and copies the templates into a working list. Accept writes the
 * settings back and moves the working templates into the real list. The Templates page works by
 * exchange: selecting, adding or deleting first stores the page's fields into the template
 * currently shown. Key values go into the store as soon as they are typed, whether or not OK
 * follows.
 */
#include "editor/editor_options.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"
#include "workspace/options_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvid {
namespace {

class OptionsFormTest : public ::testing::Test {
protected:
    TQueuedDispatcher WindowThread;
    // Store and Form hold references to the members before them, so the declaration order here is
    // also the order of construction.
    TConfigurationStore Store{WindowThread};
    TShellOptions Shell;
    TObjectList<TTextEditorTemplate> Templates;
    TTextEditorOptions Editor;
    TOptionsForm Form{Store, Shell, Templates};
    // What the Templates page's controls hold, as the user left them.
    TTemplateFields Page;

    void SetUp() override {
        // Bodies separate lines with a lone CR; "loop" ends with one and "empty" has no text at
        // all.
        AddTemplate("if", "if ($cursor$)\r{\r}");
        AddTemplate("loop", "LOOP DECA\r BNE LOOP\r");
        AddTemplate("empty", "");
    }

    void AddTemplate(const std::string& name, const std::string& body) {
        auto* codeTemplate = Templates.Add(new TTextEditorTemplate());
        codeTemplate->Name = name;
        codeTemplate->Description = name + " description";
        codeTemplate->Parameter = name + " last parameter";
        codeTemplate->Text = body;
    }

    // The form stores the current Page into the template it was showing and returns the fields of
    // the newly selected one.
    void Select(int index) { Page = Form.SelectTemplate(index, Page); }

    // This is the form's working copy at that index, never the entry in Templates.
    const TTextEditorTemplate& Working(int index) const { return *Form.WorkingTemplates()[index]; }

    // The result follows the Save As Default box: it is true only when that box was ticked.
    bool Accept(const TOptionsSettings& settings) { return Form.Accept(settings, Editor, Page); }

    // Returns the first child with that text, or nullptr when there is none.
    const TKeyNode* Child(const TKeyNode& parent, const std::string& text) const {
        for (const auto& child : parent.Children)
            if (child->Text == text)
                return child.get();
        return nullptr;
    }
};

// ---- Editor and Project pages ------------------------------------------------------------

TEST_F(OptionsFormTest, TheGutterIsTwoColumnsWhenTickedAndNoneWhenNot) {
    // Any positive stored margin shows the box ticked, while zero or a negative one shows it
    // unticked. Accept writes 2 when the box is ticked and 0 when it is not. Example: a stored 7
    // shows ticked, stays ticked, and is written back as 2.
    const struct {
        int stored;
        bool shownTicked;
        bool ticked;
        int written;
    } cases[] = {{2, true, false, 0},
                 {0, false, true, 2},
                 {7, true, true, 2},
                 {0, false, false, 0},
                 {-3, false, true, 2}};
    for (const auto& c : cases) {
        Editor.LeftColumnMargin = c.stored;
        TOptionsSettings settings = Form.Open(Editor);
        EXPECT_EQ(settings.LeftMargin, c.shownTicked) << "stored " << c.stored;
        settings.LeftMargin = c.ticked;
        Accept(settings);
        EXPECT_EQ(Editor.LeftColumnMargin, c.written) << "stored " << c.stored;
    }
}

// Each control changed alone must reach its own setting and no other.
TEST_F(OptionsFormTest, EachControlWritesItsOwnSetting) {
    struct Case {
        const char* control;
        std::function<void(TOptionsSettings&)> change;
        std::function<bool()> written;
    };
    // The lambdas capture const references, so they read the options as Accept left them.
    const TTextEditorOptions& e = Editor;
    const TShellOptions& s = Shell;
    const Case cases[] = {
        {"Smart Tabs", [](auto& v) { v.SmartTabs = !v.SmartTabs; }, [&] { return !e.SmartTabs; }},
        {"Undo After Save", [](auto& v) { v.UndoAfterSave = !v.UndoAfterSave; },
         [&] { return !e.UndoAfterSave; }},
        {"Remove Trailing Blanks", [](auto& v) { v.RemoveTrailingBlanks = false; },
         [&] { return !e.RemoveTrailingBlanks; }},
        {"Auto Indent", [](auto& v) { v.AutoIndent = false; }, [&] { return !e.AutoIndent; }},
        {"Persistent Blocks", [](auto& v) { v.PersistentBlocks = false; },
         [&] { return !e.PersistentBlocks; }},
        {"Overwrite Blocks", [](auto& v) { v.OverwriteBlocks = true; },
         [&] { return e.OverwriteBlocks; }},
        {"Tab Size", [](auto& v) { v.TabSize = 7; }, [&] { return e.TabSize == 7; }},
        {"Double Click Line", [](auto& v) { v.DoubleClickLine = true; },
         [&] { return s.DoubleClickSelectsLine; }},
        {"Scroll Threshold", [](auto& v) { v.ScrollThreshold = false; },
         [&] { return !e.ScrollThresholdEnabled; }},
        {"Line", [](auto& v) { v.ScrollThresholdLine = 3; },
         [&] { return e.LineScrollThreshold == 3; }},
        {"Column", [](auto& v) { v.ScrollThresholdColumn = 11; },
         [&] { return e.ColumnScrollThreshold == 11; }},
        {"Auto Check File Date/Time", [](auto& v) { v.AutoCheckFileDateTime = false; },
         [&] { return !s.AutoCheckFileDates; }},
        {"Visible End of File", [](auto& v) { v.VisibleEndOfFile = true; },
         [&] { return e.VisibleEOF; }},
        {"Visible End of File colour", [](auto& v) { v.VisibleEndOfFileColor = 0x123456; },
         [&] { return e.VisibleEOFColor == 0x123456; }},
        {"Show Modified Lines", [](auto& v) { v.ShowModifiedLines = true; },
         [&] { return e.ShowModifiedLines; }},
        {"Show Modified Lines colour", [](auto& v) { v.ShowModifiedLinesColor = 0x0000FF; },
         [&] { return e.ShowModifiedLinesColor == 0x0000FF; }},
        {"Autosave Desktop", [](auto& v) { v.AutosaveDesktop = false; },
         [&] { return !s.AutosaveDesktop; }},
        {"Search Path", [](auto& v) { v.SearchPath = "/usr/src/;lib/;"; },
         [&] { return s.SearchPath == "/usr/src/;lib/;"; }},
    };
    const TTextEditorOptions editorBefore;
    const TShellOptions shellBefore;
    for (const Case& c : cases) {
        // Both option sets are reset to their defaults before each case, so changes never pile up
        // from one case to the next.
        Editor = editorBefore;
        Shell = shellBefore;
        TOptionsSettings settings = Form.Open(Editor);
        c.change(settings);
        Accept(settings);
        EXPECT_TRUE(c.written()) << c.control;
        // ... and nothing else moved: the page reads back exactly what it wrote.
        EXPECT_EQ(Form.Open(Editor), settings) << c.control;
    }
}

// ---- Keys page ---------------------------------------------------------------------------

TEST_F(OptionsFormTest, KeyNamesBecomeATreeCutAtBackslashes) {
    // The first inner node reused is Hardware, which is also set as its own key. The last name
    // holds a doubled and a trailing backslash; its empty elements add no node, so Baud hangs
    // directly under Hardware while KeyName keeps the raw name.
    Store.SetString("Hardware\\Manager\\Active Simulator\\Index", "2");
    Store.SetString("Hardware\\Manager\\Count", "3");
    Store.SetString("Configuration\\Editor\\Docking windows\\Comm\\Visible", "1");
    Store.SetString("Hardware\\Manager", "a key on an inner node");
    Store.SetString("Hardware\\\\Baud\\", "doubled and trailing separators");
    Form.Open(Editor);

    const TKeyNode& root = Form.KeyTree();
    ASSERT_EQ(root.Children.size(), 2u) << "Hardware is reused, not added twice";
    EXPECT_EQ(root.Children[0]->Text, "Hardware");
    EXPECT_EQ(root.Children[1]->Text, "Configuration");
    const TKeyNode* manager = Child(*root.Children[0], "Manager");
    ASSERT_NE(manager, nullptr);
    // Manager holds two children: Active Simulator and Count.
    ASSERT_EQ(manager->Children.size(), 2u);
    const TKeyNode* simulator = Child(*manager, "Active Simulator");
    ASSERT_NE(simulator, nullptr);
    EXPECT_FALSE(simulator->HasEntry);
    ASSERT_EQ(simulator->Children.size(), 1u);
    const TKeyNode& index = *simulator->Children[0];
    EXPECT_EQ(index.Text, "Index");
    EXPECT_TRUE(index.HasEntry);
    EXPECT_EQ(index.KeyName, "Hardware\\Manager\\Active Simulator\\Index");
    EXPECT_TRUE(index.Children.empty());
    EXPECT_TRUE(manager->HasEntry);
    EXPECT_EQ(manager->KeyName, "Hardware\\Manager");
    const TKeyNode* baud = Child(*root.Children[0], "Baud");
    ASSERT_NE(baud, nullptr);
    EXPECT_EQ(baud->KeyName, "Hardware\\\\Baud\\");

    // SelectKey returns the value of the node's key, or "" for a node that has no key.
    EXPECT_EQ(Form.SelectKey(&index), "2");
    EXPECT_EQ(Form.SelectKey(simulator), "") << "a node without a key shows nothing";
    EXPECT_EQ(Form.SelectKey(manager), "a key on an inner node");
}

// A name without a path element would otherwise be out of reach of the page; one made of
// separators only must not make the walk along its elements go on for ever.
TEST_F(OptionsFormTest, ANameWithoutElementsStillGetsANode) {
    // Neither name yields an element, so each gets one root node whose text is the whole raw name.
    Store.SetString("", "empty name");
    Store.SetString("\\", "separator only");
    Form.Open(Editor);
    const TKeyNode& root = Form.KeyTree();
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0]->Text, "");
    EXPECT_EQ(root.Children[1]->Text, "\\");
    EXPECT_EQ(Form.SelectKey(root.Children[1].get()), "separator only");
}

TEST_F(OptionsFormTest, AnEditedKeyValueIsWrittenAtOnceAndKeptWithoutOk) {
    Store.SetString("Hardware\\Manager\\Active Simulator\\Index", "2");
    int changes = 0;
    const TSubscription subscription = Store.Subscribe([&] { ++changes; });
    Form.Open(Editor);
    // The path runs from the root through Hardware, Manager and Active Simulator to Index.
    const TKeyNode& index = *Form.KeyTree().Children[0]->Children[0]->Children[0]->Children[0];
    Form.SelectKey(&index);
    EXPECT_EQ(changes, 0) << "showing a value changes nothing";
    // The write reaches the store at once and raises exactly one change notification.
    Form.SetKeyValue("5");
    EXPECT_EQ(Store.GetString("Hardware\\Manager\\Active Simulator\\Index", ""), "5");
    EXPECT_EQ(changes, 1) << "the window's state-saved flag is cleared";

    // Cancel: the dialog is shown again later without an OK in between.
    Form.Open(Editor);
    // Reopening rebuilds the tree from the store, so the new value shows and no second key has
    // appeared.
    const TKeyNode& again = *Form.KeyTree().Children[0]->Children[0]->Children[0]->Children[0];
    EXPECT_EQ(Form.SelectKey(&again), "5");
    EXPECT_EQ(Store.Keys().size(), 1u);
}

TEST_F(OptionsFormTest, AValueTypedOnANodeWithoutKeyGoesNowhere) {
    // Typing with nothing selected, or on node A, which has no key of its own, must leave the
    // single key "A\B" untouched.
    Store.SetString("A\\B", "b");
    Form.Open(Editor);
    Form.SetKeyValue("nothing selected");
    Form.SelectKey(Form.KeyTree().Children[0].get());
    Form.SetKeyValue("inner node");
    ASSERT_EQ(Store.Keys().size(), 1u);
    EXPECT_EQ(Store.Keys()[0].Value, "b");
}

// ---- Templates page ----------------------------------------------------------------------

TEST_F(OptionsFormTest, OpeningShowsCopiesOfTheTemplatesWithNoneSelected) {
    Form.Open(Editor);
    ASSERT_EQ(Form.WorkingTemplates().Count(), 3);
    EXPECT_EQ(Form.ShownTemplate(), -1);
    for (int index = 0; index < 3; ++index) {
        // The copies are distinct objects that hold the same fields.
        EXPECT_NE(&Working(index), Templates[index]);
        EXPECT_EQ(Working(index).Description, Templates[index]->Description);
        EXPECT_EQ(Working(index).Parameter, Templates[index]->Parameter);
    }
}

TEST_F(OptionsFormTest, SelectingShowsTheBodyOneLinePerCarriageReturn) {
    const struct {
        int index;
        std::vector<std::string> lines;
    } cases[] = {{0, {"if ($cursor$)", "{", "}"}}, {1, {"LOOP DECA", " BNE LOOP", ""}}, {2, {""}}};
    Form.Open(Editor);
    for (const auto& c : cases) {
        Select(c.index);
        EXPECT_EQ(Page.Lines, c.lines) << c.index;
        EXPECT_EQ(Page.ShortcutName, Templates[c.index]->Name);
        EXPECT_EQ(Page.Files, "*.*");
    }
}

TEST_F(OptionsFormTest, SelectingAnotherStoresTheShownFieldsFirst) {
    Templates[0]->ParameterPrompt = "Register";
    Templates[0]->DefaultParameter = "A";
    Templates[0]->ExpandVariables = false;
    Form.Open(Editor);
    Select(0);
    EXPECT_EQ(Page.ParameterName, "Register");
    EXPECT_EQ(Page.DefaultParameter, "A");
    EXPECT_FALSE(Page.MacroReplacement);
    // The fields go in page order: name, description, files, parameter name, default parameter,
    // macro replacement, lines. Selecting 2 stores them into working template 0, joining the lines
    // with CR and adding no CR after the last.
    Page = {"ldx", "Load X", "*.asm", "Label", "TABLE", true, {" LDX #$PARAM$", "", " RTS"}};
    Select(2);
    // This edit is stored into template 2 only when Select(0) leaves it.
    Page.Description = "edited but not stored";

    const TTextEditorTemplate& stored = Working(0);
    EXPECT_EQ(stored.Name, "ldx");
    EXPECT_EQ(stored.Description, "Load X");
    EXPECT_EQ(stored.FileMask, "*.asm");
    EXPECT_EQ(stored.ParameterPrompt, "Label");
    EXPECT_EQ(stored.DefaultParameter, "TABLE");
    EXPECT_TRUE(stored.ExpandVariables);
    EXPECT_EQ(stored.Text, " LDX #$PARAM$\r\r RTS") << "no carriage return after the last line";
    EXPECT_EQ(stored.Parameter, "if last parameter") << "the page does not show it";
    EXPECT_EQ(Templates[0]->Name, "if") << "the code templates wait for OK";

    Select(0);
    EXPECT_EQ(Page.Lines, (std::vector<std::string>{" LDX #$PARAM$", "", " RTS"}));
    EXPECT_EQ(Working(2).Description, "edited but not stored")
        << "leaving a template stores what its page held";
}

TEST_F(OptionsFormTest, NewStoresTheShownTemplateAndShowsADefaultOne) {
    const TOptionsSettings settings = Form.Open(Editor);
    Select(1);
    Page.Description = "Loop";
    // Stores the page into template 1, appends a default template at index 3 and shows it.
    Page = Form.NewTemplate(Page);
    EXPECT_EQ(Form.ShownTemplate(), 3);
    EXPECT_EQ(Page.ShortcutName, "New");
    EXPECT_EQ(Page.Lines, std::vector<std::string>{""});
    EXPECT_EQ(Working(1).Description, "Loop");
    EXPECT_EQ(Working(3).Name, "New");
    EXPECT_EQ(Working(3).Description, "New Template");
    EXPECT_EQ(Working(3).FileMask, "*.*");
    EXPECT_EQ(Working(3).Text, "");

    Page.Lines = {"new body", "second"};
    // Accept first stores the shown page into template 3, so its lines arrive joined by CR.
    // Nothing asked for a default save, so it returns false.
    EXPECT_FALSE(Accept(settings));
    ASSERT_EQ(Templates.Count(), 4);
    EXPECT_EQ(Templates[3]->Text, "new body\rsecond");
    EXPECT_EQ(Templates[1]->Description, "Loop");
    EXPECT_TRUE(Form.WorkingTemplates().IsEmpty()) << "the templates moved, not copied";
}

// The deleted template must not receive the fields its page still holds.
TEST_F(OptionsFormTest, DeletingLeavesNoTemplateShown) {
    Form.Open(Editor);
    // With no template shown, there is nothing to delete.
    Form.DeleteTemplate();
    EXPECT_EQ(Form.WorkingTemplates().Count(), 3) << "nothing selected: nothing deleted";
    Select(1);
    Form.DeleteTemplate();
    // Leaving nothing shown keeps the next Select(1) from storing the stale "loop" fields into
    // "empty", which now sits at index 1.
    EXPECT_EQ(Form.ShownTemplate(), -1);
    ASSERT_EQ(Form.WorkingTemplates().Count(), 2);
    EXPECT_EQ(Working(1).Name, "empty");
    Select(1);
    EXPECT_EQ(Page.ShortcutName, "empty");
    EXPECT_EQ(Working(0).Name, "if");
}

TEST_F(OptionsFormTest, DeletingEveryTemplateAndOkEmptiesTheTemplates) {
    const TOptionsSettings settings = Form.Open(Editor);
    // Select(0) shows the first template so that DeleteTemplate has one to remove, until the
    // working list is empty.
    while (!Form.WorkingTemplates().IsEmpty()) {
        Select(0);
        Form.DeleteTemplate();
    }
    Accept(settings);
    EXPECT_TRUE(Templates.IsEmpty());
}

TEST_F(OptionsFormTest, WithoutOkTheTemplatesStayAsTheyWere) {
    Form.Open(Editor);
    Select(0);
    Form.DeleteTemplate();
    Form.NewTemplate(Page);
    // Reopening without OK copies the untouched Templates again and throws the working edits away.
    Form.Open(Editor);
    ASSERT_EQ(Form.WorkingTemplates().Count(), 3);
    EXPECT_EQ(Working(0).Name, "if");
    ASSERT_EQ(Templates.Count(), 3);
}

// ---- OK ----------------------------------------------------------------------------------

TEST_F(OptionsFormTest, TheDefaultBoxAsksForOneSaveAndIsUntickedAgain) {
    const TOptionsSettings settings = Form.Open(Editor);
    Form.SaveAsDefault = true;
    EXPECT_TRUE(Accept(settings));
    // Accept unticks the box, so the next OK, with the box left alone, returns false.
    EXPECT_FALSE(Form.SaveAsDefault);
    Form.Open(Editor);
    EXPECT_FALSE(Accept(settings));
}

} // namespace
} // namespace corvid
