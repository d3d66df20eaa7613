* A program split over files in this folder: INCLUDE with and without quotes, and #include
* in an included file.
        INCLUDE "include_defs.inc"
        ORG     ROMBASE
MAIN    LDS     #STACK
        JSR     INIT
        BRA     *
        INCLUDE include_code.inc
        END     MAIN
