#!/usr/bin/env python3
"""Writes the instruction and directive reference of the user guide.

The reference is the part of data/corvidhelp.htm between the two reference markers: one
entry per mnemonic and directive, anchored "reference-<word in lower case>" (the place F1
opens for the word at the caret). What an entry says comes from the quick help file,
data/hc11.qhp; the opcodes, lengths and cycle counts of its forms from the instruction-set
table, tests/support/hc11_isa.csv. Edit those, then run this script.

    scripts/help_reference.py           rewrites the reference in the guide
    scripts/help_reference.py --check   exits with 1 when the guide's reference is not the one
                                        this script would write
"""

import csv
import html
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GUIDE = ROOT / "data" / "corvidhelp.htm"
QUICK_HELP = ROOT / "data" / "hc11.qhp"
ISA_TABLE = ROOT / "tests" / "support" / "hc11_isa.csv"

BEGIN = "<!-- reference: written by scripts/help_reference.py from data/hc11.qhp -->"
END = "<!-- end of the reference -->"

# How the quick help writes each addressing mode of the instruction-set table.
MODES = {
    "INH": "inh",
    "IMM8": "#i",
    "IMM16": "#i",
    "DIR": "d",
    "EXT": "e",
    "INDX": "i,X",
    "INDY": "i,Y",
    "REL": "rel",
    "BIT_DIR": "d m",
    "BIT_INDX": "i,X m",
    "BIT_INDY": "i,Y m",
    "BRBIT_DIR": "d m rel",
    "BRBIT_INDX": "i,X m rel",
    "BRBIT_INDY": "i,Y m rel",
}


def anchor(word):
    return "reference-" + word.lower()


def read_quick_help():
    """The ":LineHelp" entries in file order: (word, text)."""
    entries = []
    for line in QUICK_HELP.read_text(encoding="latin-1").splitlines():
        if line.startswith(":LineHelp "):
            word, _, text = line[len(":LineHelp "):].strip().partition(" ")
            entries.append((word, text.strip()))
    return entries


def read_forms():
    """The rows of the instruction-set table by mnemonic, in table order."""
    forms = {}
    with ISA_TABLE.open(newline="", encoding="latin-1") as table:
        for row in csv.DictReader(table):
            forms.setdefault(row["mnemonic"].upper(), []).append(row)
    return forms


def form_text(row):
    size = "1 byte" if row["bytes"] == "1" else row["bytes"] + " bytes"
    cycles = row["cycles"]
    if not cycles.isdigit():
        timing = "cycles until reset"
    else:
        timing = cycles + (" cycle" if cycles == "1" else " cycles")
        if row["notes"].startswith(cycles + "+"):
            timing += " and the wait"
    return "%s: %s, %s, %s" % (MODES[row["mode"]], row["opcode"], size, timing)


def forms_of(word, text, forms):
    """The table's rows of a mnemonic; a second name that the table lists under the first
    ("same as CPD") takes that one's rows."""
    rows = forms.get(word.upper())
    if rows:
        return rows
    other = re.search(r"same (?:opcode )?as ([A-Z]+)", text)
    if other and other.group(1) in forms:
        return forms[other.group(1)]
    sys.exit("help_reference: %s has no row in %s" % (word, ISA_TABLE.name))


def instruction_row(word, text, forms):
    parts = [part.strip() for part in text.split(" | ")]
    if len(parts) != 3 or not parts[2].startswith("CCR: "):
        sys.exit("help_reference: the quick help of %s is not 'text | modes | CCR: ...'" % word)
    what, _, flags = parts
    cells = [
        '<td id="%s"><code>%s</code></td>' % (anchor(word), word.upper()),
        "<td>%s</td>" % html.escape(what, quote=False),
        "<td>%s</td>" % "<br>".join(
            html.escape(form_text(row), quote=False) for row in forms_of(word, what, forms)),
        "<td>%s</td>" % html.escape(flags[len("CCR: "):], quote=False),
    ]
    return "<tr>" + "".join(cells) + "</tr>"


def directive_row(word, text):
    form, _, meaning = text.partition(": ")
    return '<tr><td id="%s"><code>%s</code></td><td><code>%s</code></td><td>%s</td></tr>' % (
        anchor(word), word.upper(), html.escape(form, quote=False),
        html.escape(meaning, quote=False))


def reference():
    forms = read_forms()
    entries = read_quick_help()
    instructions = sorted((w, t) for w, t in entries if " | " in t)
    directives = [(w, t) for w, t in entries if " | " not in t]
    lines = [
        BEGIN,
        '<h2 id="reference">Instruction and directive reference</h2>',
        "<p>Every mnemonic of the 68HC11 and every directive of the assembler, in alphabetical",
        "order. <kbd>F1</kbd> with the caret on a mnemonic or directive in the editor opens this",
        "guide at its entry. The forms are written as in the quick help: <code>#i</code>",
        "immediate, <code>d</code> direct, <code>e</code> extended, <code>i,X</code> and",
        "<code>i,Y</code> indexed, <code>rel</code> a branch target, <code>m</code> a bit mask,",
        "<code>inh</code> no operand; each with its opcode (a prebyte first), its length and its",
        "E-clock cycles. In the condition codes a letter is a flag set from the result,",
        "<code>V=0</code> or <code>C=1</code> a flag cleared or set, <code>-</code> none",
        "changed.</p>",
        '<h3 id="reference-instructions">Instructions</h3>',
        "<table>",
        "<tr><th>Mnemonic</th><th>What it does</th><th>Forms: opcode, length, cycles</th>"
        "<th>Condition codes</th></tr>",
    ]
    lines += [instruction_row(word, text, forms) for word, text in instructions]
    lines += [
        "</table>",
        '<h3 id="reference-directives">Directives</h3>',
        "<table>",
        "<tr><th>Directive</th><th>Form</th><th>What it does</th></tr>",
    ]
    lines += [directive_row(word, text) for word, text in directives]
    lines += ["</table>", END]
    return "\n".join(lines)


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit(__doc__)
    guide = GUIDE.read_text(encoding="utf-8")
    start, end = guide.find(BEGIN), guide.find(END)
    if start < 0 or end < start:
        sys.exit("help_reference: %s lacks the reference markers" % GUIDE)
    written = guide[:start] + reference() + guide[end + len(END):]
    if check:
        if written != guide:
            sys.exit("help_reference: the guide's reference is out of date; run "
                     "scripts/help_reference.py")
        return
    GUIDE.write_text(written, encoding="utf-8")


if __name__ == "__main__":
    main()
