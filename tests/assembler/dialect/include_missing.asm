* An INCLUDE of a file that is not there
        ORG     $C000
        INCLUDE "no_such_file.inc"
        NOP
