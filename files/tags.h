// files/tags.h
#pragma once

// Leads from a name to its definition through the "tags" file.
void FindTag(const char* name);
