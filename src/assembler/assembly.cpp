#include "assembler/assembly.h"

#include "foundation/number_text.h"
#include "foundation/text_fields.h"
#include "parsing/asm_tokens.h"

namespace corvid {

namespace {

constexpr int LabelColumnWidth = 30;

std::string LabelListingLine(const TAsmLabel& label) {
    std::string line = PadRight(label.Name, LabelColumnWidth);
    if (label.HasValue && !label.IsAddress && !label.IsData)
        return line + " Value:" + IntToHexStr(label.Value, 4);
    line += " Addr:" + IntToHexStr(label.Address, 4);
    if (label.HasValue)
        line += " Value:" + IntToHexStr(label.Value, 4);
    return line;
}

} // namespace

TAssembly::TAssembly(THC11Assembler& assembler, TAsmTokenStream& tokens,
                     const TAsmMessageEvent& onMessage, const TAsmInfoEvent& onInfo)
    : Assembler(assembler), Tokens(tokens), OnMessage(onMessage), OnInfo(onInfo) {}

// ---- token reading ------------------------------------------------------------------------

// The end-of-input token has no line; a statement whose operand ends the file is listed on
// the line of its last token, so that its code stays beside its source.
int TAssembly::ListingLine() const {
    if (Current == &EndToken && Tokens.Count() > 0)
        return Tokens.Last().Line;
    return Current->Line;
}

void TAssembly::RaiseInvalidData() {
    Raise("Error:Invalid data in file \"" + std::string(Text()) + "\"");
}

// ---- messages -----------------------------------------------------------------------------

// A message about the end of the input is placed at the last token, which is what it is about.
const TAsmToken& TAssembly::MessageToken() const {
    if (Current == &EndToken && Tokens.Count() > 0)
        return Tokens.Last();
    return *Current;
}

void TAssembly::Raise(const std::string& message) {
    const TAsmToken& token = MessageToken();
    Success = false;
    throw EAssembleError(message, token.Line, token.Column, token.Length);
}

void TAssembly::Report(const std::string& message, TAsmMessageKind kind) {
    if (PassNumber != 2 || !OnMessage)
        return;
    const TAsmToken& token = MessageToken();
    OnMessage(message, kind, TAsmPlace{{}, token.Line, token.Column, token.Length});
}

// ---- passes and statements ----------------------------------------------------------------

void TAssembly::RunPasses() {
    Pass(1);
    Pass(2);
}

void TAssembly::Pass(int passNumber) {
    PassNumber = passNumber;
    Tokens.Restart();
    Conditions.clear();
    PC = 0;
    AddressKnown = true;
    Index = 0;
    CurrentLabel = nullptr;
    LabelsDefined = 0;
    Expect();
    do {
        StatementStart = PC;
        if (!Statement())
            break;
    } while (!PastTheEnd());
    if (!Conditions.empty()) {
        const int line = Conditions.back().Line;
        Success = false;
        throw EAssembleError("Error:IF without ENDIF", line, 0, 0);
    }
}

// Assembles the statement that starts with the current token; false when it was END.
bool TAssembly::Statement() {
    const int kind = Current->Kind;
    const int id = Current->Id;
    const bool directive = kind == tkReserved &&
                           ((id >= AsmDirectiveOrg && id <= AsmDirectiveEnd) || id > AsmRegisterY);
    if (directive && id >= AsmDirectiveIf) {
        Conditional(id);
        return true;
    }
    if (directive) {
        if (id == AsmDirectiveEnd) {
            if (Compatible())
                EndOperand();
            return false;
        }
        Directive(id);
    } else if (kind == tkReserved) {
        InstructionStatement();
    } else if (kind == tkLabel) {
        DefineLabel();
        if (Compatible() && AsmReservedWordId(Text()) != 0 && !OperationFollows())
            Warn("Warning:Label \"" + std::string(Text()) +
                 "\" is named like an instruction; an instruction must not start in the first "
                 "column");
        Next();
        if (IsSymbol(AsmSymbolColon))
            Next();
        if (!IsReserved(AsmDirectiveEqu))
            return true; // the current token starts the next statement
        Equ(CurrentLabel);
    } else if (Compatible() && kind == tkIdentifier) {
        Raise("Error:Unknown instruction or directive \"" + std::string(Text()) + "\"");
    } else {
        Raise("Error:Expected label or instruction");
    }
    EndOfStatement();
    return true;
}

// By default statements are delimited by tokens. In compatibility mode a statement is its line,
// whose comment the scanner has left out: a token after the statement on its line is part of
// an operand that was not understood.
void TAssembly::EndOfStatement() {
    if (!Compatible()) {
        Next();
        return;
    }
    const int line = Current->Line;
    if (!Next() || Current->Line != line)
        return;
    // The message shows all that is left of the operand field.
    const TAsmToken* last = Current;
    for (int position = Index; Tokens.At(position) && Tokens.At(position)->Line == line; ++position)
        last = Tokens.At(position);
    const std::string_view rest(Current->Start,
                                static_cast<size_t>(last->Start + last->Length - Current->Start));
    Raise("Error:Unexpected text \"" + std::string(rest) + "\" after the operand");
}

void TAssembly::DefineLabel() {
    const std::string_view name = Text();
    TAsmLabel* label = nullptr;
    if (PassNumber == 1) {
        const uint32_t hash = THC11Assembler::LabelHash(name);
        if (Assembler.FindLabelIndex(name, hash) >= 0)
            Raise("Error:Label redeclared");
        label = &Assembler.AddLabel(name, hash);
        label->Line = Current->Line;
        label->IsAddress = true;
        label->Address = PC;
        label->AddressKnown = AddressKnown;
    } else {
        // Pass 2 meets the definitions in the order pass 1 made the labels, so the label is
        // at hand without a look-up.
        const TObjectList<TAsmLabel>& labels = Assembler.Labels();
        if (LabelsDefined < labels.Count() && Assembler.SameName(labels[LabelsDefined]->Name, name))
            label = labels[LabelsDefined];
        else
            label = Assembler.FindLabel(name);
        if (!label)
            Raise("EVIL:Internal Assembler Error label table corrupt");
        if (!label->AddressKnown)
            label->Address = PC;
    }
    ++LabelsDefined;
    CurrentLabel = label;
}

void TAssembly::InstructionStatement() {
    if (CurrentLabel && CurrentLabel->DataKind == 0)
        CurrentLabel->DataKind = -1;
    if (PassNumber == 2 && OnInfo)
        OnInfo(TAsmInfoKind::Instruction, Current->Line,
               TAsmInfoData{PC, nullptr, {}, {}, Current->Line});
    if (PassNumber == 1 && Assembler.EntryAddress < 0)
        Assembler.EntryAddress = PC;
    const TIns* ins = Assembler.InstructionFor(Current->Id);
    if (!ins)
        Raise("Unsupported:Instruction not supported yet");
    Encode(*ins);
}

// ---- directives ---------------------------------------------------------------------------

void TAssembly::Directive(int id) {
    switch (id) {
    case AsmDirectiveOrg:
        Org();
        return;
    case AsmDirectiveEqu:
        Equ(nullptr);
        return;
    case AsmDirectiveFcb:
    case AsmDirectiveFcc:
        MarkDataLabel(ByteItems(id), 1);
        return;
    case AsmDirectiveFdb:
        MarkDataLabel(WordItems(), 2);
        return;
    case AsmDirectiveRmb:
        MarkDataLabel(ReserveBytes(), 1);
        return;
    case AsmDirectiveZmb:
        MarkDataLabel(ZeroBytes(), 1);
        return;
    case AsmDirectiveFill:
        MarkDataLabel(FillBytes(), 1);
        return;
    case AsmDirectiveIgnored:
        return;
    }
}

int TAssembly::ZeroBytes() {
    if (PassNumber == 2)
        OpenListingLine();
    const int count = ResolvedExpr();
    if (ForwardReference)
        Raise("Error:Phasing error");
    for (int index = 0; index < count && index <= 0xFFFF; ++index)
        EmitByte(0);
    return count;
}

// FILL value,count
int TAssembly::FillBytes() {
    if (PassNumber == 2)
        OpenListingLine();
    const int value = ResolvedExpr();
    Next();
    if (!IsSymbol(AsmSymbolComma))
        Raise("Error:Expected \",\" and a count after the FILL value");
    const int count = ResolvedExpr();
    if (ForwardReference)
        Raise("Error:Phasing error");
    for (int index = 0; index < count && index <= 0xFFFF; ++index)
        EmitByte(value);
    return count;
}

// END's operand, when it has one, is the program's entry address. Older sources often write a
// remark after END without a comment mark; an operand that is no value is taken for one.
void TAssembly::EndOperand() {
    const TAsmToken* next = Tokens.At(Index);
    if (!next || next->Line != Current->Line)
        return;
    const int savedIndex = Index;
    try {
        const int address = ResolvedExpr();
        if (!ForwardReference)
            Assembler.EntryAddress = address;
    } catch (const EAssembleError&) {
        Success = true;
        Index = savedIndex;
    }
}

// ---- conditional assembly -----------------------------------------------------------------

bool TAssembly::DefinedEarlier(std::string_view name) const {
    const int index = Assembler.FindLabelIndex(name, THC11Assembler::LabelHash(name));
    return index >= 0 && (PassNumber == 1 || index < LabelsDefined);
}

// Leaves the first token of the next statement current, as a label does.
void TAssembly::Conditional(int id) {
    const int line = Current->Line;
    switch (id) {
    case AsmDirectiveIf:
    case AsmDirectiveIfdef:
    case AsmDirectiveIfndef: {
        bool holds = false;
        if (id == AsmDirectiveIf) {
            holds = Expr() != 0;
            if (ForwardReference)
                Raise("Error:IF needs a value known at this point");
        } else {
            // The message stays on the directive's line when the name is missing.
            const TAsmToken* name = Tokens.At(Index);
            if (!name || name->Kind != tkIdentifier || name->Line != line)
                Raise(id == AsmDirectiveIfdef ? "Error:Expected a name after IFDEF"
                                              : "Error:Expected a name after IFNDEF");
            Next();
            holds = DefinedEarlier(Text()) == (id == AsmDirectiveIfdef);
        }
        Conditions.push_back({line, holds, holds, false});
        EndOfStatement();
        if (!holds)
            SkipBranch();
        return;
    }
    case AsmDirectiveElse: {
        if (Conditions.empty())
            Raise("Error:ELSE without IF");
        TCondition& condition = Conditions.back();
        if (condition.ElseSeen)
            Raise("Error:ELSE without IF");
        condition.ElseSeen = true;
        condition.Assembling = !condition.BranchTaken;
        condition.BranchTaken = true;
        const bool assembling = condition.Assembling;
        EndOfStatement();
        if (!assembling)
            SkipBranch();
        return;
    }
    case AsmDirectiveEndif:
        if (Conditions.empty())
            Raise("Error:ENDIF without IF");
        Conditions.pop_back();
        EndOfStatement();
        return;
    }
}

// Conditional directives are reserved words only where an operation stands, so every one met
// here opens, divides or closes a branch. What lies between them is not read as statements:
// a line the other branch leaves out may hold anything. The ELSE or ENDIF that ends the branch
// becomes the current token, to be the next statement.
void TAssembly::SkipBranch() {
    int depth = 0;
    for (int position = Index - 1;; ++position) {
        const TAsmToken* token = Tokens.At(position);
        if (!token) {
            Index = position + 1;
            Current = &EndToken;
            return; // the pass reports the IF without ENDIF
        }
        if (token->Kind != tkReserved)
            continue;
        const int id = token->Id;
        if (id == AsmDirectiveIf || id == AsmDirectiveIfdef || id == AsmDirectiveIfndef) {
            ++depth;
            continue;
        }
        if ((id == AsmDirectiveElse && depth > 0) || (id == AsmDirectiveEndif && depth-- > 0))
            continue;
        if (id != AsmDirectiveElse && id != AsmDirectiveEndif)
            continue;
        Index = position + 1;
        Current = token;
        return;
    }
}

// The label that is the current token has an operation after it on its line.
bool TAssembly::OperationFollows() {
    const int line = Current->Line;
    const TAsmToken* next = Tokens.At(Index);
    if (next && next->Kind == tkSymbol && next->Id == AsmSymbolColon)
        next = Tokens.At(Index + 1);
    return next && next->Line == line;
}

void TAssembly::Org() {
    PC = ResolvedExpr();
    AddressKnown = !ForwardReference;
}

void TAssembly::Equ(TAsmLabel* label) {
    const int value = ResolvedExpr();
    if (!label) {
        Warn("Warning:EQU with no label");
        return;
    }
    label->Value = value;
    label->IsAddress = false;
    label->HasValue = !ForwardReference;
}

// Negative items are taken in two's complement (FCB -1 is $FF), so a byte takes -128 to 255
// and a word -32768 to 65535.
int TAssembly::ByteItems(int directive) {
    if (PassNumber == 2)
        OpenListingLine();
    int count = 0;
    do {
        Next();
        // A character constant of the compatibility mode is a term of its expression: 'A+1.
        const bool characterConstant =
            Compatible() && directive != AsmDirectiveFcc && Current->Length == 1;
        if (Current->Kind == tkString && !characterConstant) {
            if (Current->Id == AsmStringUnclosed)
                Raise(directive == AsmDirectiveFcc && Compatible()
                          ? "Error:FCC without closing delimiter"
                          : "Error:String without closing quote");
            for (const char c : Text()) {
                EmitByte(static_cast<unsigned char>(c));
                ++count;
            }
        } else {
            Back();
            const int value = ResolvedExpr();
            if (value < -0x80 || value > 0xFF)
                Warn("Warning:Byte value overflow/underflow");
            EmitByte(value);
            ++count;
        }
        Next();
    } while (IsSymbol(AsmSymbolComma));
    Back();
    return count;
}

int TAssembly::WordItems() {
    if (PassNumber == 2)
        OpenListingLine();
    int count = 0;
    do {
        const int value = ResolvedExpr();
        if (value < -0x8000 || value > 0xFFFF)
            Warn("Warning:Word value overflow/underflow");
        EmitWord(value);
        ++count;
        Next();
    } while (IsSymbol(AsmSymbolComma));
    Back();
    return count;
}

int TAssembly::ReserveBytes() {
    if (PassNumber == 2)
        OpenListingLine();
    const int size = ResolvedExpr();
    if (ForwardReference) {
        AddressKnown = false;
        return 0;
    }
    if (size < 1)
        Warn("Warning:RMB of size zero or less");
    PC = static_cast<int>(static_cast<uint32_t>(PC) + static_cast<uint32_t>(size));
    return size;
}

void TAssembly::MarkDataLabel(int count, int kind) {
    if (!CurrentLabel || CurrentLabel->DataKind != 0)
        return;
    CurrentLabel->IsData = true;
    CurrentLabel->DataCount = count;
    CurrentLabel->DataKind = kind;
}

// ---- output -------------------------------------------------------------------------------

void TAssembly::EmitOpcode(uint16_t opcode) {
    if (PassNumber == 2)
        OpenListingLine();
    if (opcode > 0xFF)
        EmitByte(opcode >> 8);
    EmitByte(opcode & 0xFF);
}

void TAssembly::RaiseUnplaceableByte() {
    if (!AddressKnown)
        Raise("EVIL:Internal Assembler Error address unknown at output");
    Raise("Error:Address out of range");
}

void TAssembly::OpenListingLine() {
    if (!OnInfo)
        return;
    FlushListing();
    PendingText = "Addr:";
    if (PC >= 0 && PC <= 0xFFFF)
        AppendHex(PendingText, static_cast<uint32_t>(PC), 4);
    else
        PendingText += IntToHexStr(PC, 4);
    PendingText += " Op:";
    PendingLine = ListingLine();
}

void TAssembly::AppendListingByte(int value) {
    PendingText += ' ';
    AppendHex(PendingText, static_cast<uint32_t>(value), 2);
    if (PendingLine == -1)
        PendingLine = ListingLine();
}

void TAssembly::FlushListing() {
    SendListing(PendingLine, PendingText);
    PendingText.clear();
    PendingLine = -1;
}

void TAssembly::SendListing(int line, std::string_view text) {
    if (OnInfo)
        OnInfo(TAsmInfoKind::Listing, line, TAsmInfoData{0, nullptr, text, {}, line});
}

void TAssembly::SendListingHeader() {
    if (!OnInfo)
        return;
    SendListing(-1, "");
    SendListing(-1, "**********************************   Code   "
                    "**********************************");
}

void TAssembly::SendListingTrailer() {
    if (!OnInfo)
        return;
    FlushListing();
    OnInfo(TAsmInfoKind::EndOfCode, 0, TAsmInfoData{});
    SendListing(-1, "");
    SendListing(-1, "**********************************  Labels  "
                    "**********************************");
    SendListing(-1, "");
    for (const TAsmLabel* label : Assembler.Labels())
        SendListing(-1, LabelListingLine(*label));
}

} // namespace corvid
