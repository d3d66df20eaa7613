* An FCC whose text has no closing delimiter
        ORG     $C000
        FCC     "no end
        NOP
