// A tree in which a command splices line records by hand: the check
// must refuse it.
struct Line { Line* previous; Line* next; unsigned text_address; };
void Splice(Line* above, Line* line)
{
    line->next = above->next;
    above->next = line;
}
