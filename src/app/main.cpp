#include "app/program_start.h"

// The program reads no command line.
int main()
{
    return ProgramStart();
}
