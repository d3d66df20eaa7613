/*
 * Backs the symbol pane. Query fills FoundList from the project symbols and shows the first match.
 * Show reads the symbol's file into a document this object owns and points the read-only viewer at
 * it. Edit activates or opens the same file in the buffer list at that line. The symbols' Changed
 * re-runs the current prefix, and every change of query, list or shown symbol is announced through
 * Changed.
 */
#include "workspace/symbol_lookup.h"

#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/errors.h"
#include "foundation/text_fields.h"
#include "workspace/buffer_list.h"
#include "workspace/disk_file.h"
#include "workspace/languages.h"
#include "workspace/workspace_host.h"

namespace corvid {

TSymbolLookup::TSymbolLookup(TProjectSymbols& symbols, TBufferList& buffers,
                             TLanguageTable& languages, TStatusLine& status, TTextEditor& viewer)
    : Symbols(symbols), Buffers(buffers), Languages(languages), Status(status), Viewer(viewer),
      FoundList(symbols.Find(Prefix)), SymbolsChanged(symbols.Changed.Subscribe([this] {
          FoundList = Symbols.Find(Prefix);
          Changed.Notify();
      })) {
    TTextEditorOptions options = Viewer.Options();
    options.Modifiable = false;
    Viewer.SetOptions(options);
}

// The viewer goes back to a file of its own before the shown one goes.
TSymbolLookup::~TSymbolLookup() {
    // Only when the viewer still shows Document; a file set on the viewer elsewhere is left alone.
    if (Document && &Viewer.File() == Document.get())
        Viewer.SetFile(nullptr);
}

std::string TSymbolLookup::Label() const {
    if (!ShownSymbol)
        return {};
    return ShownSymbol->FileName + " line " + std::to_string(ShownSymbol->Line);
}

void TSymbolLookup::Query(const std::string& prefix) {
    Prefix = prefix;
    FoundList = Symbols.Find(prefix);
    Changed.Notify();
    // An empty result leaves the previous symbol shown.
    if (!FoundList.empty())
        Show(0);
}

void TSymbolLookup::QueryWordAtCaret() {
    Query(Viewer.WordAt(Viewer.CaretLine(), Viewer.CaretColumn()));
}

// The file is read into a new document first: one that cannot be read leaves the viewer as
// it was.
void TSymbolLookup::Show(int index) {
    // An index outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(FoundList.size()))
        return;
    const TSymbolEntry& symbol = FoundList[static_cast<size_t>(index)];
    auto document = std::make_unique<TTextEditorFile>();
    document->LoadTabSize = Viewer.Options().TabSize;
    document->LoadRemovesTrailingBlanks = false;
    document->FileName = symbol.FileName;
    try {
        document->LoadFromFile(symbol.FileName);
    } catch (const Error& error) {
        throw Error("Cannot show " + Quoted(symbol.FileName) + ": " + error.what());
    }
    Languages.Attach(*document);
    // The viewer moves to the new document before Document is replaced, so the old one is freed
    // only after the viewer has left it.
    Viewer.SetFile(document.get());
    Document = std::move(document);
    Viewer.MoveCaret(symbol.Line - 1, 0);
    Viewer.SetTopLeft(Viewer.CaretLine(), 0);
    ShownSymbol = symbol;
    Changed.Notify();
}

void TSymbolLookup::Copy() {
    if (!Viewer.HasSelection())
        return Status.ShowStatus("No Text Selected");
    Viewer.CopyToClipboard();
    Status.ShowStatus("Text Copied");
}

void TSymbolLookup::Edit() {
    if (!ShownSymbol)
        return Status.ShowStatus("No File To Edit");
    const TSymbolEntry symbol = *ShownSymbol;
    // A buffer already open under that name is reused. Otherwise the file must exist as a regular
    // file before it is opened.
    if (!Buffers.ActivateByName(symbol.FileName)) {
        const std::optional<TDiskFile> disk = StatDiskFile(symbol.FileName);
        if (!disk || !disk->IsRegular)
            return Status.ShowStatus(Quoted(symbol.FileName) + " Not Found");
        // A cancelled password has said so already.
        if (!Buffers.OpenAndShow(symbol.FileName))
            return;
    }
    // Same conversion from a 1-based symbol line as in Show.
    Buffers.EditorControl().GotoLineCentered(symbol.Line - 1);
    Status.ShowStatus("Editing File " + Quoted(symbol.FileName));
}

} // namespace corvid
