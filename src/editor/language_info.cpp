#include "editor/language_info.h"

#include "editor/editor_file_parser.h"
#include "foundation/case_fold.h"

#include <algorithm>

namespace corvid {

namespace {

int CompareWords(TTextEditorReservedWord* a, TTextEditorReservedWord* b) {
    return CompareText(a->Text, b->Text);
}

// The order of the sorted words, between a word and a text in either place.
struct TWordOrder {
    bool operator()(const TTextEditorReservedWord* word, std::string_view text) const {
        return CompareText(word->Text, text) < 0;
    }
    bool operator()(std::string_view text, const TTextEditorReservedWord* word) const {
        return CompareText(text, word->Text) < 0;
    }
};

TCharSet NumberCharacterDefaults() {
    TCharSet set = TCharSet::Digits();
    set.AddRange('A', 'F');
    set.AddRange('a', 'f');
    set.Add("Xx");
    return set;
}

} // namespace

TTextEditorReservedWordList::TTextEditorReservedWordList() {
    OnCompare = CompareWords;
    OnAdd = [this](TObjectList&, TTextEditorReservedWord*) { IndexValid = false; };
    OnDelete = [this](TObjectList&, TTextEditorReservedWord*) { IndexValid = false; };
}

void TTextEditorReservedWordList::BuildIndex() {
    Sort();
    Sorted.assign(begin(), end());
    FillBuckets();
}

void TTextEditorReservedWordList::EnsureIndex() const {
    if (IndexValid)
        return;
    // The same sort as BuildIndex, on a copy: the order of equal words comes out the same.
    TObjectList<TTextEditorReservedWord> copy;
    copy.OwnsObjects = false;
    copy.OnCompare = CompareWords;
    copy.SetSize(Count());
    for (TTextEditorReservedWord* word : *this)
        copy.Add(word);
    copy.Sort();
    Sorted.assign(copy.begin(), copy.end());
    FillBuckets();
}

void TTextEditorReservedWordList::FillBuckets() const {
    Buckets.fill(TBucket{});
    for (int index = 0; index < static_cast<int>(Sorted.size()); ++index) {
        const std::string& text = Sorted[static_cast<size_t>(index)]->Text;
        if (text.empty())
            continue;
        TBucket& bucket = Buckets[static_cast<unsigned char>(UpCase(text[0]))];
        if (bucket.First < 0)
            bucket.First = index;
        ++bucket.Count;
        bucket.Longest = std::max(bucket.Longest, text.size());
    }
    IndexValid = true;
}

const TTextEditorReservedWordList::TBucket& TTextEditorReservedWordList::Bucket(char first) const {
    EnsureIndex();
    return Buckets[static_cast<unsigned char>(UpCase(first))];
}

// Every stretch from the position to a character that is not a word character (or to the end
// of the text) is a candidate whole word; the longest one that is a word wins. Comparing whole
// candidates, not the text running on beyond them, keeps the search in the order the words
// were sorted in, whatever character follows a word.
const TTextEditorReservedWord* TTextEditorReservedWordList::Match(std::string_view text,
                                                                  size_t position,
                                                                  const TCharSet& wordCharacters,
                                                                  bool caseSensitive) const {
    if (position >= text.size())
        return nullptr;
    const TBucket& bucket = Bucket(text[position]);
    const size_t last = std::min(text.size(), position + bucket.Longest);
    const TTextEditorReservedWord* found = nullptr;
    for (size_t end = position + 1; end <= last; ++end) {
        if (end < text.size() && wordCharacters.Contains(text[end]))
            continue;
        const std::string_view candidate = text.substr(position, end - position);
        if (const TTextEditorReservedWord* word = Find(bucket, candidate, caseSensitive))
            found = word;
    }
    return found;
}

// Words equal but for letter case sit side by side in the sorted order.
const TTextEditorReservedWord* TTextEditorReservedWordList::Find(const TBucket& bucket,
                                                                 std::string_view candidate,
                                                                 bool caseSensitive) const {
    const auto first = Sorted.begin() + bucket.First;
    const auto [from, to] = std::equal_range(first, first + bucket.Count, candidate, TWordOrder{});
    for (auto word = from; word != to; ++word) {
        if (!caseSensitive || (*word)->Text == candidate)
            return *word;
    }
    return nullptr;
}

TTextEditorMultiFileInfo::TTextEditorMultiFileInfo()
    : Colors{{
          {WhiteColor, NavyColor},      // normal text
          {YellowColor, NavyColor},     // identifiers
          {WhiteColor, NavyColor},      // reserved words added next
          {WhiteColor, NavyColor},      // other characters
          {AquaColor, NavyColor},       // numbers
          {LimeColor, NavyColor},       // strings and prefixed constants
          {SilverColor, NavyColor},     // block comments
          {SilverColor, NavyColor},     // line comments
          {NavyColor, ButtonFaceColor}, // selection
          {AquaColor, BlackColor},      // highlighted word
      }},
      Digits(TCharSet::Digits()), NumberCharacters(NumberCharacterDefaults()),
      IdentifierStarts(TCharSet::IdentifierStarts()), WordCharacters(TCharSet::WordCharacters()) {}

TTextEditorMultiFileInfo::~TTextEditorMultiFileInfo() = default;

void TTextEditorMultiFileInfo::AddReservedWord(std::string_view text) {
    ReservedWords.Add(new TTextEditorReservedWord(std::string(text), Colors[ccReservedWord]));
}

} // namespace corvid
