/*
 * Backs the Options dialog: TOptionsForm loads its pages from the editor options, the shell
 * options, the code templates and the configuration store, and writes them back when the dialog is
 * accepted. Page values pass through TOptionsSettings by a field-by-field copy each way. Templates
 * are edited in an owned working copy, and the template being shown is stored back before every
 * switch, add or accept. The Keys page is a tree of path elements built from the store's key
 * names, and a value set there goes straight into the store. Open is meant to come before the
 * other calls, because it refills the working copy and rebuilds the tree.
 */
#include "workspace/options_form.h"

#include "editor/editor_options.h"
#include "foundation/errors.h"
#include "foundation/text_fields.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"

#include <algorithm>
#include <map>
#include <utility>

namespace corvid {

namespace {

constexpr char BodyLineBreak = '\r';
constexpr char PathSeparator = '\\';
constexpr int GutterColumns = 2;

// The margin checkbox is derived rather than copied: any positive LeftColumnMargin reads as
// ticked, so widths of 1 and 5 both show as the same box.
TOptionsSettings ReadOptionsSettings(const TTextEditorOptions& editor, const TShellOptions& shell) {
    TOptionsSettings settings;
    settings.SmartTabs = editor.SmartTabs;
    settings.UndoAfterSave = editor.UndoAfterSave;
    settings.RemoveTrailingBlanks = editor.RemoveTrailingBlanks;
    settings.AutoIndent = editor.AutoIndent;
    settings.PersistentBlocks = editor.PersistentBlocks;
    settings.OverwriteBlocks = editor.OverwriteBlocks;
    settings.TabSize = editor.TabSize;
    settings.DoubleClickLine = shell.DoubleClickSelectsLine;
    settings.ScrollThreshold = editor.ScrollThresholdEnabled;
    settings.ScrollThresholdLine = editor.LineScrollThreshold;
    settings.ScrollThresholdColumn = editor.ColumnScrollThreshold;
    settings.AutoCheckFileDateTime = shell.AutoCheckFileDates;
    settings.LeftMargin = editor.LeftColumnMargin > 0;
    settings.VisibleEndOfFile = editor.VisibleEOF;
    settings.VisibleEndOfFileColor = editor.VisibleEOFColor;
    settings.ShowModifiedLines = editor.ShowModifiedLines;
    settings.ShowModifiedLinesColor = editor.ShowModifiedLinesColor;
    settings.AutosaveDesktop = shell.AutosaveDesktop;
    settings.SaveSettingsOnExit = shell.SaveSettingsOnExit;
    settings.SearchPath = shell.SearchPath;
    return settings;
}

// Mirrors ReadOptionsSettings field for field, except the gutter. A margin of 5 that was read as
// ticked comes back as GutterColumns (2), even if the box was left alone.
void WriteOptionsSettings(const TOptionsSettings& settings, TTextEditorOptions& editor,
                          TShellOptions& shell) {
    editor.SmartTabs = settings.SmartTabs;
    editor.UndoAfterSave = settings.UndoAfterSave;
    editor.RemoveTrailingBlanks = settings.RemoveTrailingBlanks;
    editor.AutoIndent = settings.AutoIndent;
    editor.PersistentBlocks = settings.PersistentBlocks;
    editor.OverwriteBlocks = settings.OverwriteBlocks;
    editor.TabSize = settings.TabSize;
    shell.DoubleClickSelectsLine = settings.DoubleClickLine;
    editor.ScrollThresholdEnabled = settings.ScrollThreshold;
    editor.LineScrollThreshold = settings.ScrollThresholdLine;
    editor.ColumnScrollThreshold = settings.ScrollThresholdColumn;
    shell.AutoCheckFileDates = settings.AutoCheckFileDateTime;
    editor.LeftColumnMargin = settings.LeftMargin ? GutterColumns : 0;
    editor.VisibleEOF = settings.VisibleEndOfFile;
    editor.VisibleEOFColor = settings.VisibleEndOfFileColor;
    editor.ShowModifiedLines = settings.ShowModifiedLines;
    editor.ShowModifiedLinesColor = settings.ShowModifiedLinesColor;
    shell.AutosaveDesktop = settings.AutosaveDesktop;
    shell.SaveSettingsOnExit = settings.SaveSettingsOnExit;
    shell.SearchPath = settings.SearchPath;
}

// Cuts at every BodyLineBreak, and the piece after the last break is always added. For example,
// "a\rb" gives {"a","b"}, "a\r" gives {"a",""} and "" gives {""}. The result is never empty, so
// JoinBody restores the same text.
std::vector<std::string> SplitBody(const std::string& body) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = body.find(BodyLineBreak, start)) != std::string::npos; start = end + 1)
        lines.push_back(body.substr(start, end - start));
    lines.push_back(body.substr(start));
    return lines;
}

// Puts a break between elements only, never after the last one. This makes it the exact inverse of
// SplitBody: {"a",""} becomes "a\r".
std::string JoinBody(const std::vector<std::string>& lines) {
    std::string body;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (index > 0)
            body += BodyLineBreak;
        body += lines[index];
    }
    return body;
}

// Maps the template's members onto the page's fields and splits the body into memo lines.
TTemplateFields TemplateFields(const TTextEditorTemplate& codeTemplate) {
    return TTemplateFields{codeTemplate.Name,
                           codeTemplate.Description,
                           codeTemplate.FileMask,
                           codeTemplate.ParameterPrompt,
                           codeTemplate.DefaultParameter,
                           codeTemplate.ExpandVariables,
                           SplitBody(codeTemplate.Text)};
}

// Writes each page field back into the member it came from in TemplateFields, joining the memo
// lines back into the body.
void StoreTemplateFields(const TTemplateFields& fields, TTextEditorTemplate& codeTemplate) {
    codeTemplate.Name = fields.ShortcutName;
    codeTemplate.Description = fields.Description;
    codeTemplate.FileMask = fields.Files;
    codeTemplate.ParameterPrompt = fields.ParameterName;
    codeTemplate.DefaultParameter = fields.DefaultParameter;
    codeTemplate.ExpandVariables = fields.MacroReplacement;
    codeTemplate.Text = JoinBody(fields.Lines);
}

// A path has at most one element more than it has separators; the bound also ends the walk
// for a name made of separators only, whose "element" would be a separator for ever.
std::vector<std::string> KeyPathElements(const std::string& name) {
    const int most = static_cast<int>(std::count(name.begin(), name.end(), PathSeparator)) + 1;
    std::vector<std::string> elements;
    for (int n = 1; n <= most; ++n) {
        std::string element = GetParamSep(name, n, PathSeparator);
        if (element.empty() || element.find(PathSeparator) != std::string::npos)
            break;
        elements.push_back(std::move(element));
    }
    return elements;
}

// The child is heap-allocated through unique_ptr, so the returned reference stays valid when a
// later emplace_back grows Children. RebuildKeyTree depends on this when it keeps raw node
// pointers in its map.
TKeyNode& AddChild(TKeyNode& parent, std::string text) {
    auto child = std::make_unique<TKeyNode>();
    child->Text = std::move(text);
    return *parent.Children.emplace_back(std::move(child));
}

} // namespace

TOptionsForm::TOptionsForm(TConfigurationStore& store, TShellOptions& shell,
                           TObjectList<TTextEditorTemplate>& templates)
    : Store(store), Shell(shell), Templates(templates) {}

// Both the working copy and the key tree are rebuilt before the page values are read. Edits from a
// dialog that was cancelled earlier therefore never carry over.
TOptionsSettings TOptionsForm::Open(const TTextEditorOptions& editor) {
    RefillWorkingCopy();
    RebuildKeyTree();
    return ReadOptionsSettings(editor, Shell);
}

// Each template is copied, so edits reach Templates only through Accept. Shown is reset because an
// index into the previous copy means nothing for the new one.
void TOptionsForm::RefillWorkingCopy() {
    Working.Clear();
    for (const TTextEditorTemplate* codeTemplate : Templates)
        Working.Add(new TTextEditorTemplate(*codeTemplate));
    Shown = -1;
}

// A node is found again by its parent and text, so that a store of many keys builds in
// n log n rather than scanning every sibling for every element.
void TOptionsForm::RebuildKeyTree() {
    // Clearing the children destroys every old node. SelectedKey would dangle, so it is dropped
    // together with them.
    KeyRoot.Children.clear();
    SelectedKey = nullptr;
    std::map<std::pair<const TKeyNode*, std::string>, TKeyNode*> nodes;
    for (const TKey& key : Store.Keys()) {
        std::vector<std::string> elements = KeyPathElements(key.Name);
        // A name without any element (empty, or separators only) still gets a node, so that
        // every key can be seen and edited.
        if (elements.empty())
            elements.push_back(key.Name);
        TKeyNode* node = &KeyRoot;
        for (std::string& element : elements) {
            // The map key is built from a copy of element before the move below, so moving the
            // text into the node is fine. The slot is null only the first time this parent and
            // text meet; "A\B" and "A\C" therefore share one "A" node.
            TKeyNode*& child = nodes[{node, element}];
            if (!child)
                child = &AddChild(*node, std::move(element));
            node = child;
        }
        // Two keys with the same name end on the same node, which marks it again and keeps that
        // name.
        node->HasEntry = true;
        node->KeyName = key.Name;
    }
}

// The fields on screen belong to the previous template and are saved into it first. With Shown at
// -1 nothing is saved.
TTemplateFields TOptionsForm::SelectTemplate(int index, const TTemplateFields& shown) {
    CORVID_ASSERT(index >= 0 && index < Working.Count(), "TOptionsForm.Template Out Of Bounds");
    StoreTemplate(shown);
    Shown = index;
    return TemplateFields(*Working[index]);
}

void TOptionsForm::StoreTemplate(const TTemplateFields& shown) {
    if (Shown >= 0)
        StoreTemplateFields(shown, *Working[Shown]);
}

TTemplateFields TOptionsForm::NewTemplate(const TTemplateFields& shown) {
    StoreTemplate(shown);
    // A default-constructed template is appended, and its index, Count() - 1, becomes the shown
    // one.
    const TTextEditorTemplate& added = *Working.Add(new TTextEditorTemplate());
    Shown = Working.Count() - 1;
    return TemplateFields(added);
}

// The shown template is gone with it, so nothing may be stored into it later.
void TOptionsForm::DeleteTemplate() {
    if (Shown < 0)
        return;
    Working.Delete(Shown);
    Shown = -1;
}

std::string TOptionsForm::SelectKey(const TKeyNode* node) {
    // A null node clears the selection as well, so a later SetKeyValue writes nothing. The same
    // holds for a node without an entry of its own.
    SelectedKey = node;
    if (!node || !node->HasEntry)
        return {};
    return Store.GetString(node->KeyName, "");
}

void TOptionsForm::SetKeyValue(const std::string& value) {
    if (SelectedKey && SelectedKey->HasEntry)
        Store.SetString(SelectedKey->KeyName, value);
}

bool TOptionsForm::Accept(const TOptionsSettings& settings, TTextEditorOptions& editor,
                          const TTemplateFields& shown) {
    WriteOptionsSettings(settings, editor, Shell);
    StoreTemplate(shown);
    MoveWorkingCopyIntoTemplates();
    // Returns the box's state and unticks it in one step, so a second Accept saves nothing unless
    // the box is ticked again.
    return std::exchange(SaveAsDefault, false);
}

void TOptionsForm::MoveWorkingCopyIntoTemplates() {
    // The pointers are copied out first, because Clear on an owning list would destroy the
    // templates being handed over. Ownership is switched off only for that Clear and restored, so
    // later refills own their copies again.
    const std::vector<TTextEditorTemplate*> moved(Working.begin(), Working.end());
    Working.OwnsObjects = false;
    Working.Clear();
    Working.OwnsObjects = true;
    Shown = -1;
    Templates.Clear();
    for (TTextEditorTemplate* codeTemplate : moved)
        Templates.Add(codeTemplate);
}

} // namespace corvid
