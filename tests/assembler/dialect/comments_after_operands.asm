* Comments after the operand field need no semicolon; comment lines start with * or ;
* in any column.
 ; a semicolon comment line, indented
        * a star comment line, indented further
DATA1   EQU     $40
        ORG     $C000
START   LDAA    #5  * 2 times
        LDAA    #5 - 2 times
        LDAA    DATA1   load the first
        LDAB    DATA1+1 then the second
        ABA     add them up
        STAA    $1000   store to port A
        NOP     wait a cycle
;
        RTS     and back
