/*
 * Colours a line with a character state machine driven by the active language, and keeps each
 * line's block-comment flags so that a line can be coloured without scanning the lines before it.
 * TCommentRules finds comment delimiters. ComputeOpensAndCloses scans a line twice to record
 * whether it opens a comment when entered from outside and whether it closes one when entered from
 * inside. RescanAll and Propagate derive each line's lfInBlockComment from the line before it.
 * TLineColourer starts from that flag and hands each span to a TSpanSink, so the flags must be
 * current before ColorLine or TextKindAt runs.
 */
#include "editor/syntax_highlighter.h"

#include "editor/colour_cells.h"
#include "editor/language_info.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"

#include <algorithm>
#include <string_view>

namespace corvid {

void TTextEditorSyntaxHighlighter::ColorLine(int, const TTextEditor&, TColourRow&) const {}
void TTextEditorSyntaxHighlighter::RescanAll(TTextEditorFile&) {}
void TTextEditorSyntaxHighlighter::LineChanged(int, TTextEditorFile&) {}
void TTextEditorSyntaxHighlighter::LineDeleted(int, TTextEditorFile&) {}
void TTextEditorSyntaxHighlighter::LineInserted(int, TTextEditorFile&) {}

namespace {

// Empty delimiters never match, so unset conventions stay inactive.
bool StartsAt(std::string_view text, size_t position, std::string_view what) {
    return !what.empty() && text.size() - position >= what.size() &&
           text.compare(position, what.size(), what) == 0;
}

// The comment conventions of a language, with a quick test for the characters that can start
// any of them: most characters of a line start none.
class TCommentRules {
public:
    // Only the first character of each delimiter is kept. A miss on it rules out every delimiter
    // at that position without any string comparison.
    explicit TCommentRules(const TTextEditorMultiFileInfo& language) : Language(language) {
        for (const std::string& start : language.LineCommentStart)
            AddFirst(start);
        for (const std::string& start : language.BlockCommentStart)
            AddFirst(start);
        for (const std::string& end : language.BlockCommentEnd)
            AddFirst(end);
    }

    bool MayStartAt(std::string_view text, size_t position) const {
        return First.Contains(text[position]);
    }

    bool LineCommentAt(std::string_view text, size_t position) const {
        for (size_t index = 0; index < Language.LineCommentStart.size(); ++index) {
            const int column = Language.LineCommentColumn[index];
            // The required column is 1-based and position is 0-based: a column of 1 matches only
            // at position 0.
            if (StartsAt(text, position, Language.LineCommentStart[index]) &&
                (column == 0 || static_cast<size_t>(column) == position + 1))
                return true;
        }
        return false;
    }

    // The length of the block-comment start (or end) at the position; 0 when none is there.
    size_t BlockStartAt(std::string_view text, size_t position) const {
        return AnyAt(text, position, Language.BlockCommentStart);
    }
    size_t BlockEndAt(std::string_view text, size_t position) const {
        return AnyAt(text, position, Language.BlockCommentEnd);
    }

    // Whether a scan of the line that starts inside or outside a block comment ends inside.
    bool EndsInside(std::string_view text, bool inside) const {
        size_t position = 0;
        while (position < text.size()) {
            if (!MayStartAt(text, position)) {
                ++position;
                continue;
            }
            // Outside a block comment, a line-comment start makes the rest of the line a comment,
            // so the line ends outside; inside a block comment it is ignored.
            if (!inside && LineCommentAt(text, position))
                return false;
            const size_t length =
                inside ? BlockEndAt(text, position) : BlockStartAt(text, position);
            if (length > 0) {
                inside = !inside;
                position += length;
            } else {
                ++position;
            }
        }
        return inside;
    }

private:
    const TTextEditorMultiFileInfo& Language;
    TCharSet First;

    void AddFirst(const std::string& text) {
        if (!text.empty())
            First.Add(text[0]);
    }

    static size_t AnyAt(std::string_view text, size_t position,
                        const std::array<std::string, 2>& candidates) {
        for (const std::string& candidate : candidates) {
            if (StartsAt(text, position, candidate))
                return candidate.size();
        }
        return 0;
    }
};

void ComputeOpensAndCloses(TTextEditorLine& line, const TCommentRules& rules) {
    const std::string_view text = line.Text.View();
    line.Clear(lfOpensBlockComment);
    line.Clear(lfClosesBlockComment);
    if (rules.EndsInside(text, false))
        line.Set(lfOpensBlockComment);
    if (!rules.EndsInside(text, true))
        line.Set(lfClosesBlockComment);
}

// PrefixStart follows the ConstantPrefix character and PrefixDigits follows the first digit after
// it; both colour as strings.
enum class TState { Normal, Identifier, Number, String, Comment, PrefixStart, PrefixDigits };

// Where the colourer's spans go: the cells of a painted row, or the kind of one character.
class TSpanSink {
public:
    virtual ~TSpanSink() = default;
    // Inclusive columns.
    virtual void Span(int from, int to, TColourClass colourClass, TColourPair colours) = 0;
};

class TRowSink final : public TSpanSink {
public:
    explicit TRowSink(TColourRow& row) : Row(row) {}
    void Span(int from, int to, TColourClass, TColourPair colours) override {
        Row.ColorSpan(from, to, colours, 0);
    }

private:
    TColourRow& Row;
};

// Position only moves forward, so spans never overlap and at most one covers Column. When none
// does, Kind stays Code.
class TKindSink final : public TSpanSink {
public:
    explicit TKindSink(int column) : Column(column) {}
    TTextKind Kind = TTextKind::Code;
    void Span(int from, int to, TColourClass colourClass, TColourPair) override {
        if (from <= Column && Column <= to)
            Kind = KindOf(colourClass);
    }

private:
    int Column;

    static TTextKind KindOf(TColourClass colourClass) {
        switch (colourClass) {
        case ccString:
            return TTextKind::String;
        case ccBlockComment:
        case ccLineComment:
            return TTextKind::Comment;
        default:
            return TTextKind::Code;
        }
    }
};

// Colours one line from column 0 up to end (the end of its visible part).
class TLineColourer {
public:
    // A negative end becomes 0 and an end past the text becomes its length.
    TLineColourer(const TTextEditorMultiFileInfo& language, std::string_view text, TSpanSink& sink,
                  int end)
        : Language(language), Rules(language), Text(text), Sink(sink),
          End(std::min(text.size(), static_cast<size_t>(std::max(end, 0)))) {}

    void Run(bool startsInComment) {
        State = startsInComment ? TState::Comment : TState::Normal;
        // Each state other than Normal either consumes a character or returns to Normal without
        // consuming one.
        while (Position < End) {
            switch (State) {
            case TState::Normal:
                Normal();
                break;
            case TState::Identifier:
                Continue(Language.WordCharacters, ccIdentifier);
                break;
            case TState::Number:
                Continue(Language.NumberCharacters, ccNumber);
                break;
            case TState::String:
                String();
                break;
            case TState::Comment:
                Comment();
                break;
            case TState::PrefixStart:
                PrefixStart();
                break;
            case TState::PrefixDigits:
                Continue(Language.NumberCharacters, ccString);
                break;
            }
        }
    }

private:
    const TTextEditorMultiFileInfo& Language;
    TCommentRules Rules;
    std::string_view Text;
    TSpanSink& Sink;
    size_t End;
    size_t Position = 0;
    TState State = TState::Normal;

    char Current() const { return Text[Position]; }

    // Columns are inclusive: a span of length 3 at position 4 covers columns 4 to 6, and Position
    // then moves to 7.
    void Span(size_t length, TColourClass colourClass, TColourPair colours) {
        const int from = static_cast<int>(Position);
        Sink.Span(from, from + static_cast<int>(length) - 1, colourClass, colours);
        Position += length;
    }
    void Span(size_t length, TColourClass colourClass) {
        Span(length, colourClass, Language.Colors[colourClass]);
    }
    void Enter(TState state, TColourClass colourClass) {
        Span(1, colourClass);
        State = state;
    }

    // ExtraWords is consulted only when ReservedWords has no match, so a word in both lists takes
    // the ReservedWords colours.
    const TTextEditorReservedWord* ReservedWordHere() const {
        const TTextEditorReservedWord* word = Language.ReservedWords.Match(
            Text, Position, Language.WordCharacters, Language.CaseSensitive);
        if (!word && Language.ExtraWords)
            word = Language.ExtraWords->Match(Text, Position, Language.WordCharacters,
                                              Language.CaseSensitive);
        return word;
    }

    // Reserved words are tried only where a token starts. Because Match rejects a word followed by
    // a word character, the "if" in "ifx" is coloured as part of an identifier. The order of the
    // checks below decides which class a character that fits several classes starts.
    void Normal() {
        if (const TTextEditorReservedWord* word = ReservedWordHere()) {
            Span(word->Text.size(), ccReservedWord, word->Colours);
            return;
        }
        const char c = Current();
        if (Language.IdentifierStarts.Contains(c))
            return Enter(TState::Identifier, ccIdentifier);
        if (Language.Digits.Contains(c))
            return Enter(TState::Number, ccNumber);
        if (Language.StringQuote != 0 && c == Language.StringQuote)
            return Enter(TState::String, ccString);
        if (Language.ConstantPrefix != 0 && c == Language.ConstantPrefix)
            return Enter(TState::PrefixStart, ccString);
        // A line comment colours everything up to End and moves Position there, which ends the
        // run.
        if (Rules.LineCommentAt(Text, Position))
            return Span(End - Position, ccLineComment);
        if (const size_t length = Rules.BlockStartAt(Text, Position)) {
            Span(length, ccBlockComment);
            State = TState::Comment;
            return;
        }
        Span(1, ccOther);
    }

    // A character of the set continues the token; any other ends it without being consumed.
    void Continue(const TCharSet& members, TColourClass colourClass) {
        if (members.Contains(Current()))
            Span(1, colourClass);
        else
            State = TState::Normal;
    }

    void String() {
        // The in-string sequence is tried before the escape and the quote. Its span is clamped to
        // End so it never passes the visible part.
        if (StartsAt(Text, Position, Language.InStringSequence))
            return Span(std::min(Language.InStringSequence.size(), End - Position), ccString);
        const char c = Current();
        // An escape takes the next character with it, so an escaped quote does not end the string.
        // At the last visible column only the escape itself is coloured.
        if (Language.StringEscape != 0 && c == Language.StringEscape)
            return Span(std::min<size_t>(2, End - Position), ccString);
        Span(1, ccString);
        // Enter consumed the opening quote, so the first quote met here is the closing one.
        if (c == Language.StringQuote)
            State = TState::Normal;
    }

    // Whichever end closes the comment, the colour covers as many characters as the first end
    // string has: stored colourings were always made so.
    void Comment() {
        // If the first end string has two characters and the second has one, a close by the second
        // colours that character and the one after it.
        if (Rules.BlockEndAt(Text, Position) > 0) {
            Span(std::min(Language.BlockCommentEnd[0].size(), End - Position), ccBlockComment);
            State = TState::Normal;
            return;
        }
        Span(1, ccBlockComment);
    }

    void PrefixStart() {
        // Enter has already coloured the prefix as a string. With no digit after it, Normal scans
        // the next character afresh.
        if (!Language.Digits.Contains(Current())) {
            State = TState::Normal;
            return;
        }
        Enter(TState::PrefixDigits, ccString);
    }
};

// Whether a block comment is open after the line, from its own flags.
bool EndsInComment(const TTextEditorLine& line) {
    return line.Has(lfInBlockComment) ? !line.Has(lfClosesBlockComment)
                                      : line.Has(lfOpensBlockComment);
}

// The line's text changed: its own flags are worked out again, then the lines after it get
// the comment state that reaches them, for as long as that changes what they hand on. A line
// that both opens (from outside) and closes (from inside) hands on the opposite state once
// its start changes, so the walk goes on through it rather than stopping there.
void Propagate(TTextEditorLineList& lines, int line, const TCommentRules& rules) {
    // Only the changed line's opens and closes flags are recomputed; the following lines' stored
    // flags are used as they are, which is why LineInserted computes the new line's flags first.
    TTextEditorLine& changed = lines.Get(line);
    ComputeOpensAndCloses(changed, rules);
    bool open = EndsInComment(changed);
    for (int next = line + 1; next < lines.Count(); ++next) {
        TTextEditorLine& following = lines.Get(next);
        // A line that already receives this state needs no change, and so nothing after it can
        // change either.
        if (following.Has(lfInBlockComment) == open)
            return;
        const bool handedOn = EndsInComment(following);
        if (open)
            following.Set(lfInBlockComment);
        else
            following.Clear(lfInBlockComment);
        following.Set(lfInvalid);
        // If the line hands on what it did before, later lines are unaffected. A line that opens
        // and never closes, for example, hands on inside either way.
        if (EndsInComment(following) == handedOn)
            return;
        // The state handed on now differs from the old one, so it is the opposite of handedOn.
        open = !handedOn;
    }
}

} // namespace

void TGoodSyntaxHighlighter::ColorLine(int line, const TTextEditor& editor, TColourRow& row) const {
    const TTextEditorFile& file = editor.File();
    if (line < 0 || line >= file.LineCount())
        return;
    const TTextEditorLine& text = file.Lines.Get(line);
    TRowSink sink(row);
    // The scan stops at the row's EndColumn, so text beyond the visible part is never scanned.
    TLineColourer(file.ActiveLanguage(), text.Text.View(), sink, row.EndColumn())
        .Run(text.Has(lfInBlockComment));
}

TTextKind TextKindAt(const TTextEditorFile& file, const TTextEditorMultiFileInfo& language,
                     int line, int column) {
    if (line < 0 || line >= file.LineCount() || column < 0)
        return TTextKind::Code;
    const TTextEditorLine& text = file.Lines.Get(line);
    TKindSink sink(column);
    // Scanning to column + 1 stops right after the wanted character. A column past the line's end
    // gets no span and reads as Code. The comment state comes from the file's stored flags,
    // whichever language is passed.
    TLineColourer(language, text.Text.View(), sink, column + 1).Run(text.Has(lfInBlockComment));
    return sink.Kind;
}

void TGoodSyntaxHighlighter::RescanAll(TTextEditorFile& file) {
    const TCommentRules rules(file.ActiveLanguage());
    bool open = false;
    for (int index = 0; index < file.LineCount(); ++index) {
        TTextEditorLine& line = file.Lines.Get(index);
        line.Flags &= static_cast<uint8_t>(~lfBlockCommentMask);
        ComputeOpensAndCloses(line, rules);
        if (open)
            line.Set(lfInBlockComment);
        open = open ? !line.Has(lfClosesBlockComment) : line.Has(lfOpensBlockComment);
    }
}

void TGoodSyntaxHighlighter::LineChanged(int line, TTextEditorFile& file) {
    if (line < 0 || line >= file.LineCount())
        return;
    Propagate(file.Lines, line, TCommentRules(file.ActiveLanguage()));
}

// Both the line at the index and the one after it are recomputed and propagated. LineChanged's
// bounds check ignores an index past the end.
void TGoodSyntaxHighlighter::LineDeleted(int line, TTextEditorFile& file) {
    LineChanged(line, file);
    LineChanged(line + 1, file);
}

void TGoodSyntaxHighlighter::LineInserted(int line, TTextEditorFile& file) {
    // The new line's own opening and closing are known before the state reaches it, so the
    // propagation through it stops where it should.
    if (line >= 0 && line + 1 < file.LineCount())
        ComputeOpensAndCloses(file.Lines.Get(line + 1), TCommentRules(file.ActiveLanguage()));
    LineChanged(line, file);
    LineChanged(line + 1, file);
}

} // namespace corvid
