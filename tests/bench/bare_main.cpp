// The process-start floor for quillgrid-cli: a main that does nothing, linked (without
// --as-needed) against the same shared libraries, so that loading them is counted too.
int main()
{
    return 0;
}
