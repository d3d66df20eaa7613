* FCC takes its delimiter from the first character of its operand, and may go on with
* byte items after the closing delimiter.
        ORG     $D000
MSG1    FCC     "text"               double quotes
MSG2    FCC     /a b/                slashes, with a blank inside
MSG3    FCC     'OK'                 single quotes
MSG4    FCC     "it's"               a quote of the other kind inside
MSG5    FCC     /say "hi"/           double quotes inside slashes
MSG6    FCC     |A|                  any character delimits
MSG7    FCC     "Hi",13,0            more bytes after the string
        FDB     MSG1,MSG7
