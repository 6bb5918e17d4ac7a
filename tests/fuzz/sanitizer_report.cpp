// tests/fuzz/sanitizer_report.cpp
// The report is read out of the terminal's byte stream, where screen
// updates may precede it on the same line: each line is searched for
// the markers the sanitizers print, not matched from its start.
#include "tests/fuzz/sanitizer_report.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

std::string PlainText(const std::string& output)
{
    std::string out;
    for (size_t i = 0; i < output.size(); i++) {
        unsigned char b = static_cast<unsigned char>(output[i]);
        if (b == 0x1b && i + 1 < output.size()) {
            // ESC [ ... and its final byte; the H19's ESC Y with its two
            // address bytes, ESC x and ESC y with their one; else ESC and
            // one byte.  A motion to the right, which the drivers send
            // over cells already blank, stands for its blanks.
            char op = output[i + 1];
            if (op == '[') {
                size_t start = i + 2;
                i = start;
                while (i < output.size() && !(output[i] >= '@' && output[i] <= '~'))
                    i++;
                if (i < output.size() && output[i] == 'C')
                    out.append(size_t(std::max(1, std::atoi(output.substr(start, i - start).c_str()))), ' ');
            } else {
                if (op == 'C')
                    out += ' ';
                i += op == 'Y' ? 3 : op == 'x' || op == 'y' ? 2 : 1;
            }
            continue;
        }
        if ((b >= 32 && b < 127) || b == '\n')
            out += char(b);
    }
    return out;
}

namespace {

// The editor's source folders: a frame in one of them is the editor's.
const char* const source_folders[] = {"/core/", "/text/", "/display/", "/edit/", "/files/",
                                      "/extended/", "/search/", "/platform/"};

// "path/to/edit/insert.cpp:120:7" becomes "edit/insert.cpp:120".
std::string ShortPlace(const std::string& place)
{
    for (const char* folder : source_folders) {
        size_t at = place.rfind(folder);
        if (at == std::string::npos)
            continue;
        std::string rest = place.substr(at + 1);
        size_t first_colon = rest.find(':');
        size_t second_colon = first_colon == std::string::npos ? first_colon : rest.find(':', first_colon + 1);
        return second_colon == std::string::npos ? rest : rest.substr(0, second_colon);
    }
    return place;
}

bool InEditorSource(const std::string& frame)
{
    for (const char* folder : source_folders)
        if (frame.find(folder) != std::string::npos)
            return true;
    return false;
}

// "#3 0x55d4 in FormatRow(Window*, int) /src/display/redisplay.cpp:88" gives "FormatRow".
std::string FrameFunction(const std::string& frame)
{
    size_t in = frame.find(" in ");
    if (in == std::string::npos)
        return "";
    std::string name = frame.substr(in + 4);
    size_t end = name.find_first_of("( ");
    return name.substr(0, end);
}

}  // namespace

SanitizerReport FindSanitizerReport(const std::string& output)
{
    SanitizerReport report;
    std::vector<std::string> lines;
    {
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(PlainText(line));
    }
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size() && start == lines.size(); i++) {
        const std::string& line = lines[i];
        size_t at = line.find("ERROR: ");
        if (at != std::string::npos && line.find("Sanitizer", at) != std::string::npos) {
            start = i;
            std::string what = line.substr(at + 7);
            size_t end = what.find(' ', what.find(": ") + 2);
            report.kind = what.substr(0, end);
            if (!report.kind.empty() && report.kind.back() == ':')
                report.kind.pop_back();
        } else if (size_t error = line.find(": runtime error: "); error != std::string::npos) {
            start = i;
            size_t space = line.rfind(' ', error);
            size_t from = space == std::string::npos ? 0 : space + 1;
            report.kind = "runtime error at " + ShortPlace(line.substr(from, error - from));
        }
    }
    if (start == lines.size())
        return report;
    report.found = true;
    // The first line, what was read or written, and the first stack (the
    // fault's; those of the allocation and the release come after it).
    bool named = report.kind.rfind("runtime error", 0) == 0;
    int frames = 0;
    for (size_t i = start; i < lines.size() && frames < 12; i++) {
        const std::string& line = lines[i];
        bool frame = line.find('#') != std::string::npos && line.find(" in ") != std::string::npos;
        if (frame && frames > 0 && line.find("#0 ") != std::string::npos)
            break;
        if (i == start || frame || line.find(" of size ") != std::string::npos)
            report.lines += line + "\n";
        frames += frame;
        if (frame && !named && InEditorSource(line)) {
            report.kind += " in " + FrameFunction(line);
            named = true;
        }
    }
    return report;
}
