/* Prints the content type header, a blank line, then its environment, one variable a line. */
#include <stdio.h>

extern char** environ;

int main(void)
{
    printf("Content-Type: text/plain\n\n");
    for (char** e = environ; *e; ++e)
        printf("%s\n", *e);
    return 0;
}
