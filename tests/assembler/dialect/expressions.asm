* Expressions are read strictly from left to right (2+3*4 is 20); parentheses group, a
* leading - or + is unary, and * in a term position is the location counter.
        ORG     $0200
        FCB     2+3*4                20, not 14
        FCB     2+(3*4)              14
        FCB     10-4-3
        FCB     100/7%4
        FCB     $F0&$3C|$01
        FCB     $0F^$FF
        FCB     -1&$FF
        FCB     +5
        FCB     -(2+3)&$FF
        FDB     *                    its own address
        FDB     *+2*2                (here+2)*2
        FDB     2*(3+4)
        FDB     (1+2)*(3+4)-1
HERE    FDB     HERE-$0200
        LDAA    #2+3*4
        LDX     #(3+1)*$100
