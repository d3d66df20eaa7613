/*
 * Chooses a computer move by building a shallow tree of candidate moves. RateCell scores an empty
 * cell against every PatternTable row in each direction. The result is a Rank that orders cells
 * and a PlayValue used in the look-ahead. ExpandPly keeps the best-ranked cells of a ply in the
 * flat NodeArray, linked by FirstChild and NextSibling indices where -1 ends a chain, and
 * ExpandNode plays each kept move on a copy of the position to build the reply ply. Search builds
 * the tree from index 0 and then chooses; the audit functions read the tree and statistics it
 * leaves.
 */
#include "game/pente_ai.h"

#include "foundation/errors.h"
#include "foundation/object_list.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>

namespace corvid {

namespace {

// One pattern around a candidate cell. Forward letters are read at distances 1, 2, ... from the
// cell in one direction, and Backward letters the same way in the opposite direction; the cell
// itself is never read. A Symmetric row, whose halves are equal, is tried only in the first four
// entries of EightDirections.
struct TPatternRow {
    std::string_view Forward;
    std::string_view Backward;
    int Value;
    int RankRule;
    int ScoreRule;
    bool Symmetric;
};

// RateCell tries every row, and each row that matches applies both its rules, so one cell can
// collect many rows. p is a stone of the mover, e one of the other player, and o an empty cell.
// Example: {"pp","pp"} matches with two own stones on each side, so playing the cell makes five in
// a row.
constexpr std::array<TPatternRow, 32> PatternTable{{
    {"pppp", "", 1000000, 0, 1, false}, {"ppp", "p", 1000000, 0, 1, false},
    {"pp", "pp", 1000000, 0, 1, true},  {"eeee", "", 100000, 0, 2, false},
    {"eee", "e", 100000, 0, 2, false},  {"ee", "ee", 100000, 0, 2, true},
    {"pppo", "o", 10000, 0, 3, false},  {"ppo", "po", 10000, 0, 3, false},
    {"eeeo", "o", 1000, 0, 4, false},   {"eeo", "eo", 1000, 0, 4, false},
    {"o", "pppE", 100, 0, 5, false},    {"po", "ppE", 100, 0, 5, false},
    {"ppo", "pE", 100, 0, 5, false},    {"pppo", "E", 100, 0, 5, false},
    {"eep", "", 110, 2, 0, false},      {"po", "e", -110, 4, 0, false},
    {"o", "pe", -110, 4, 0, false},     {"ppe", "", 100, 3, 0, false},
    {"oppp", "", 90, 0, 5, false},      {"ppo", "oo", 90, 0, 5, false},
    {"po", "opo", 90, 0, 5, false},     {"po", "po", 90, 0, 5, true},
    {"eeo", "oo", 50, 1, 6, false},     {"eo", "oeo", 50, 0, 6, false},
    {"eo", "eo", 50, 0, 6, true},       {"eee", "o", 22, 0, 6, false},
    {"oeee", "", 20, 0, 6, false},      {"oeeo", "o", 0, 0, 6, false},
    {"po", "", 4, 0, 0, false},         {"eo", "", 3, 0, 0, false},
    {"p", "", 2, 0, 0, false},          {"e", "", 1, 0, 0, false},
}};

// Widths by level (rows) and depth (columns); depths beyond the table are 0.
constexpr int MaxDepth = 11;
// The first 0 in a row ends the search. Level 0 keeps 10 cells and then 10 replies to each, at
// most 110 nodes. Level 4 keeps 5, then 4, 3, 2, 2 and 2 per node, at most 5+20+60+120+240+480 =
// 925.
constexpr std::array<std::array<int, MaxDepth>, 5> WidthTable{{
    {10, 10},
    {10, 10},
    {5, 5},
    {5, 5, 4, 4},
    {5, 4, 3, 2, 2, 2},
}};

// Owners are compared with the side to move in this position, so p means the mover's stone at
// every ply. Off the board only E and P match, which lets a board edge count as such a stone.
bool StepMatches(const TPosition& position, TCell cell, char letter) {
    const int mover = position.Me;
    if (!TBoard::OnBoard(cell.Column, cell.Row))
        return letter == 'E' || letter == 'P';
    const int owner = position.Owners.Owner(cell);
    switch (letter) {
    case 'p':
        return owner == mover;
    case 'e':
        return owner == 1 - mover;
    case 'o':
        return owner == EmptyCell;
    case 'E':
        return owner == 1 - mover;
    case 'P':
        return owner == mover;
    default:
        return true;
    }
}

// An empty letter string matches at once, which makes a row with an empty Backward one-sided.
bool ReadsFrom(const TPosition& position, TCell cell, TStep step, std::string_view letters) {
    for (std::size_t index = 0; index < letters.size(); ++index) {
        const int distance = static_cast<int>(index) + 1;
        const TCell at{cell.Column + step.Column * distance, cell.Row + step.Row * distance};
        if (!StepMatches(position, at, letters[index]))
            return false;
    }
    return true;
}

// Returns how many directions match both halves: 0 to 8, or 0 to 4 for a Symmetric row; both rule
// functions multiply by this count.
int MatchCount(const TPosition& position, TCell cell, const TPatternRow& row) {
    const int directions = row.Symmetric ? 4 : 8;
    int count = 0;
    for (int d = 0; d < directions; ++d) {
        const TStep forward = EightDirections[static_cast<std::size_t>(d)];
        const TStep backward{-forward.Column, -forward.Row};
        if (ReadsFrom(position, cell, forward, row.Forward) &&
            ReadsFrom(position, cell, backward, row.Backward))
            ++count;
    }
    return count;
}

// Match counts of ScoreRule 5 rows (Own) and ScoreRule 6 rows (Opponent) for one cell, rewarded by
// RateCell when two or more.
struct TThreats {
    int Own = 0;
    int Opponent = 0;
};

// Rule 1 adds Value×count and sets FlagCompletesFive, which keeps ExpandPly from expanding that
// node. Rules 2, 4 and 6 subtract, 3 and 5 add, and 5 and 6 also tally threats. Example:
// {"ppo","po"} (10000, rule 3) matching in two directions adds 20000.
void ApplyScoreRule(const TPatternRow& row, int c, TRating& rating, TThreats& threats) {
    const int v = row.Value;
    switch (row.ScoreRule) {
    case 1:
        rating.PlayValue += v * c;
        rating.Flags |= FlagCompletesFive;
        break;
    case 2:
    case 4:
        rating.PlayValue -= v * c;
        break;
    case 3:
        rating.PlayValue += v * c;
        break;
    case 5:
        rating.PlayValue += v * c;
        threats.Own += c;
        break;
    case 6:
        rating.PlayValue -= v * c;
        threats.Opponent += c;
        break;
    default:
        break;
    }
}

// Rule 0 adds Value×count to Rank, and rule 1 also adds count×(Value+20) to PlayValue. Rules 2 to
// 4 ignore Value and read the capture totals. Rule 2 sets FlagCaptures, so ExpandNode removes the
// bracketed pairs. It gives 1000000 to both scores once count plus own captures reaches
// CapturesToWin. Example: count 1 below that adds 120 to Rank and 210 to PlayValue.
void ApplyRankRule(const TPatternRow& row, int c, int own, int opp, TRating& rating) {
    const int v = row.Value;
    switch (row.RankRule) {
    case 0:
        rating.Rank += v * c;
        break;
    case 1:
        rating.Rank += v * c;
        rating.PlayValue += c * (v + 20);
        break;
    case 2:
        rating.Flags |= FlagCaptures;
        if (c + own < CapturesToWin) {
            rating.Rank += 10 * c + 110;
            rating.PlayValue += 100 * c + 110;
        } else {
            rating.Rank += 1000000;
            rating.PlayValue += 1000000;
        }
        break;
    // Rule 3 raises Rank but lowers PlayValue, and rule 4 lowers both; each moves by 100000 once
    // count plus the opponent's captures reaches CapturesToWin.
    case 3:
        if (c + opp < CapturesToWin) {
            rating.Rank += 10 * c + 100;
            rating.PlayValue -= 100 * c + 100;
        } else {
            rating.Rank += 100000;
            rating.PlayValue -= 100000;
        }
        break;
    case 4:
        if (c + opp < CapturesToWin) {
            rating.Rank -= 110;
            rating.PlayValue -= 110;
        } else {
            rating.Rank -= 100000;
            rating.PlayValue -= 100000;
        }
        break;
    default:
        break;
    }
}

std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The move and its Rank, then its PlayValue and the value the search gave it.
std::string NodeText(const TNode& node, double value) {
    return "Move(" + std::to_string(node.Column) + "," + std::to_string(node.Row) + ") Rank(" +
           std::to_string(node.Rank) + ")" + "PlayValue(" + std::to_string(node.PlayValue) +
           ") LAV(" + Formatted("%.2f", value) + ")";
}

} // namespace

// Sets Mask over the 5×5 square centred on the cell, clipped to the board; Mask is indexed column
// * BoardSize + row.
void TPosition::MarkAround(TCell cell) {
    for (int column = cell.Column - 2; column <= cell.Column + 2; ++column)
        for (int row = cell.Row - 2; row <= cell.Row + 2; ++row)
            if (TBoard::OnBoard(column, row))
                Mask[static_cast<std::size_t>(column * BoardSize + row)] = 1;
}

TPosition MakePosition(const TBoard& board, int me, std::array<int, 2> captures, int level) {
    TPosition position;
    position.Me = me;
    position.Captures = captures;
    position.Owners = board;
    position.Level = level;
    for (int column = 0; column < BoardSize; ++column)
        for (int row = 0; row < BoardSize; ++row)
            if (board.Owner(column, row) != EmptyCell)
                position.MarkAround({column, row});
    return position;
}

// An occupied cell returns OccupiedRank without reading any pattern; own and opp are the capture
// totals of the mover and of the other player.
TRating RateCell(const TPosition& position, TCell cell) {
    TRating rating;
    if (position.Owners.Owner(cell) != EmptyCell) {
        rating.Rank = OccupiedRank;
        return rating;
    }
    const int own = position.Captures[static_cast<std::size_t>(position.Me)];
    const int opp = position.Captures[static_cast<std::size_t>(1 - position.Me)];
    TThreats threats;
    for (const TPatternRow& row : PatternTable) {
        const int c = MatchCount(position, cell, row);
        if (c < 1)
            continue;
        ApplyScoreRule(row, c, rating, threats);
        ApplyRankRule(row, c, own, opp, rating);
    }
    // Example: if only {"po","po"} matches, in two directions, it adds 180 to Rank and 2 to Own;
    // Rank then becomes 500 and PlayValue gains 180 + 500.
    if (threats.Own >= 2) {
        rating.Rank = std::max(rating.Rank, 500);
        rating.PlayValue += 500;
    }
    if (threats.Opponent >= 2) {
        rating.Rank = std::max(rating.Rank, 250);
        rating.PlayValue -= 250;
    }
    return rating;
}

// Returns 0 outside the table. ExpandPly asserts a nonzero width at its own depth and treats a 0
// one depth further as the last ply.
int SearchWidth(int level, int depth) {
    if (level < 0 || level >= static_cast<int>(WidthTable.size()) || depth < 0 || depth >= MaxDepth)
        return 0;
    return WidthTable[static_cast<std::size_t>(level)][static_cast<std::size_t>(depth)];
}

TPenteAI::TPenteAI(TRandomSource random)
    : Random(std::move(random)), NodeArray(static_cast<std::size_t>(MaxNodes)) {}

// Statistics is reset so the tree starts again at index 0; Chosen, Player, Level and Statistics
// remain for the audit functions.
TCell TPenteAI::Search(const TPosition& position) {
    const auto started = std::chrono::steady_clock::now();
    Statistics = {};
    Player = position.Me;
    Level = position.Level;
    ExpandPly(position, 0, -1);
    const TNode& best = NodeArray[static_cast<std::size_t>(Choose())];
    Chosen = {best.Column, best.Row};
    Statistics.ElapsedMilliseconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count());
    return Chosen;
}

void TPenteAI::ExpandPly(const TPosition& position, int depth, int parent) {
    const int width = SearchWidth(position.Level, depth);
    CORVID_ASSERT(width > 0, "Assertion failure");
    CORVID_ASSERT(Statistics.Nodes + width <= MaxNodes, "Assertion failure");

    // records holds a node for every cell, candidate or not, in this call's own storage; ranked
    // only points into it, so the kept nodes are copied into NodeArray.
    std::array<TNode, CellCount> records;
    TObjectList<TNode> ranked;
    ranked.OwnsObjects = false;
    ranked.SetSize(CellCount);
    // Highest Rank first; ties keep whatever order the partition leaves them in.
    ranked.OnCompare = [](TNode* a, TNode* b) {
        return a->Rank > b->Rank ? -1 : (a->Rank < b->Rank ? 1 : 0);
    };
    std::size_t index = 0;
    for (int column = 0; column < BoardSize; ++column) {
        for (int row = 0; row < BoardSize; ++row, ++index) {
            TNode& record = records[index];
            record = TNode{};
            record.Column = static_cast<std::uint8_t>(column);
            record.Row = static_cast<std::uint8_t>(row);
            record.Mover = position.Me;
            if (position.IsCandidate(column, row)) {
                const TRating rating = RateCell(position, {column, row});
                ++Statistics.CellsRated;
                record.Rank = rating.Rank;
                record.PlayValue = rating.PlayValue;
                record.Flags = rating.Flags;
            }
            ranked.Add(&record);
        }
    }
    ranked.Sort();

    const int first = Statistics.Nodes;
    // The first width entries after sorting are stored together from index first and chained by
    // NextSibling, the last one with -1.
    for (int kept = 0; kept < width; ++kept) {
        TNode& node = NodeArray[static_cast<std::size_t>(first + kept)];
        node = *ranked[kept];
        node.Parent = parent;
        node.NextSibling = kept + 1 < width ? first + kept + 1 : -1;
    }
    Statistics.Nodes += width;
    // Children are built depth-first, so each node's subtree is stored after those of its earlier
    // siblings; FlagCompletesFive nodes stay leaves.
    if (SearchWidth(position.Level, depth + 1) == 0)
        return;
    for (int node = first; node < first + width; ++node)
        if (!(NodeArray[static_cast<std::size_t>(node)].Flags & FlagCompletesFive))
            ExpandNode(position, node, depth);
}

// Plays the node's move on a copy, leaving position unchanged for the siblings; pairs are removed
// only when RateCell flagged a capture.
void TPenteAI::ExpandNode(const TPosition& position, int node, int depth) {
    const TNode& move = NodeArray[static_cast<std::size_t>(node)];
    const TCell cell{move.Column, move.Row};
    TPosition next = position;
    next.Owners.SetOwner(cell, move.Mover);
    if (move.Flags & FlagCaptures) {
        for (const TCapturedPair& pair : BracketedPairs(next.Owners, cell, move.Mover)) {
            next.Owners.SetOwner(pair.First, EmptyCell);
            next.Owners.SetOwner(pair.Second, EmptyCell);
        }
    }
    // The reply ply is rated for the other side, with Mask extended around the new stone.
    next.Me = 1 - position.Me;
    next.MarkAround(cell);
    NodeArray[static_cast<std::size_t>(node)].FirstChild = Statistics.Nodes;
    ExpandPly(next, depth + 1, node);
}

// Averages a sibling chain. PlayValue counts positive at odd depths and negative at even ones, and
// each node adds its children's value one depth deeper. The sum is divided by (depth+1) × chain
// length, so deeper plies weigh less. Example: at depth 1, nodes with PlayValue 100 and 300 and
// FirstChild -1 give 400 / (2 × 2) = 100.
double LookAheadValue(const std::vector<TNode>& nodes, int first, int depth) {
    if (first < 0)
        return 0;
    double sum1 = 0;
    double sum2 = 0;
    int k = 0;
    for (int n = first; n >= 0; n = nodes[static_cast<std::size_t>(n)].NextSibling) {
        const TNode& node = nodes[static_cast<std::size_t>(n)];
        sum1 += depth % 2 == 1 ? node.PlayValue : -static_cast<double>(node.PlayValue);
        sum2 += LookAheadValue(nodes, node.FirstChild, depth + 1);
        ++k;
    }
    return (sum1 + sum2) / ((depth + 1) * static_cast<double>(k));
}

// A value at or above the best so far always wins. One less than 3 below the best wins when
// RandomAtLeast501 agrees, and it then becomes the best. Example: 10, 8, 9 picks index 0, unless 8
// is taken by chance; 9 then beats it and index 2 is chosen.
int ChooseAmong(const std::vector<double>& values, const TRandomSource& random) {
    double best = INT_MIN;
    int chosen = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const double value = values[index];
        if (value >= best || (best - value < 3.0 && RandomAtLeast501(random))) {
            best = value;
            chosen = static_cast<int>(index);
        }
    }
    return chosen;
}

// Adds the look-ahead over the node's replies, from depth 0, to its own Rank.
double TPenteAI::ChoiceValue(int node) const {
    const TNode& top = NodeArray[static_cast<std::size_t>(node)];
    return top.Rank + LookAhead(top.FirstChild, 0);
}

std::vector<int> TPenteAI::TopLevel() const {
    std::vector<int> nodes;
    if (Statistics.Nodes > 0)
        for (int t = 0; t >= 0; t = NodeArray[static_cast<std::size_t>(t)].NextSibling)
            nodes.push_back(t);
    return nodes;
}

int TPenteAI::Choose() const {
    const std::vector<int> candidates = TopLevel();
    std::vector<double> values;
    for (int t : candidates)
        values.push_back(ChoiceValue(t));
    return candidates[static_cast<std::size_t>(ChooseAmong(values, Random))];
}

std::string TPenteAI::AuditCaption() const {
    return "AI (" + std::to_string(Level) + ") Player " + std::to_string(Player);
}

std::string TPenteAI::AuditBestMove() const {
    return "Best Move=(" + std::to_string(Chosen.Column) + "," + std::to_string(Chosen.Row) + ")";
}

std::string TPenteAI::AuditStatistics() const {
    return "Cells Rated " + std::to_string(Statistics.CellsRated) + ", Nodes " +
           std::to_string(Statistics.Nodes) + ", " +
           std::to_string(Statistics.ElapsedMilliseconds) + " ms";
}

// Lists each node of a chain with its subtree beneath it, labelled with its own children's
// look-ahead. It then adds a summary item (Node -1) with the whole chain's look-ahead, titled by
// whether the chain's moves are the computer's.
void TPenteAI::AuditChain(int first, int depth, std::vector<TAuditItem>& items) const {
    for (int n = first; n >= 0; n = NodeArray[static_cast<std::size_t>(n)].NextSibling) {
        const TNode& node = NodeArray[static_cast<std::size_t>(n)];
        TAuditItem item;
        item.Node = n;
        const double value = LookAhead(node.FirstChild, depth + 1);
        item.Text = NodeText(node, value);
        AuditChain(node.FirstChild, depth + 1, item.Children);
        items.push_back(std::move(item));
    }
    if (first < 0)
        return;
    const bool computersChain = NodeArray[static_cast<std::size_t>(first)].Mover == Player;
    items.push_back(
        {Formatted(computersChain ? "Value %.2f" : "Opponent Value %.2f", LookAhead(first, depth)),
         {},
         -1});
}

// Top-level items show the values Choose compares, and the last item averages them; e.g. 120 and
// 80 give "Value 100.00".
std::vector<TAuditItem> TPenteAI::AuditTree() const {
    std::vector<TAuditItem> items;
    const std::vector<int> candidates = TopLevel();
    if (candidates.empty())
        return items;
    double total = 0;
    for (int t : candidates) {
        const TNode& node = NodeArray[static_cast<std::size_t>(t)];
        const double value = ChoiceValue(t);
        TAuditItem item{NodeText(node, value), {}, t};
        AuditChain(node.FirstChild, 0, item.Children);
        items.push_back(std::move(item));
        total += value;
    }
    items.push_back(
        {Formatted("Value %.2f", total / static_cast<double>(candidates.size())), {}, -1});
    return items;
}

} // namespace corvid
