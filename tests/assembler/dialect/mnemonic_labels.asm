* Names in the first column are labels, even when named like an instruction or a directive;
* a name followed by a colon is a label in any column.
        ORG     $C800
dec     FCB     10                   a counter named like DEC
end     FDB     dec                  a label named like END
PAGE    FCB     $55                  not the listing directive
start:  LDAA    dec
  loop: DECA
        BNE     loop
        STAA    dec
NOP
        JMP     end
        BRA     NOP
        LDX     #PAGE
