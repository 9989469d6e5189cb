// One help window for the process, reused by every call: its text is the help file's.
#include "platform/backend/fltk/helpviewer.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/machine/machine.h"
#include "platform/user/cp1252.h"

namespace kettrix::fltk {
namespace {

class HelpWindow : public Fl_Double_Window {
public:
    HelpWindow() : Fl_Double_Window(720, 480), m_display(0, 0, 720, 480) {
        m_display.buffer(&m_buffer);
        m_display.textfont(FL_HELVETICA);
        m_display.textsize(13);
        m_display.wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
        resizable(m_display);
        end();
    }

    void Show(const std::string& title, const std::string& utf8) {
        m_title = title;
        label(m_title.c_str());
        m_buffer.text(utf8.c_str());
        show();
    }

private:
    Fl_Text_Display m_display;
    Fl_Text_Buffer m_buffer;
    std::string m_title;
};

} // namespace

BOOL ShowHelp(std::string_view helpFile) {
    static HelpWindow* window = new HelpWindow; // lives as long as the display
    const std::string dosPath(helpFile);
    auto& current = machine::Current();
    const auto location = current.Locate(dosPath);
    int fd = -1;
    const std::string name = dosPath.substr(dosPath.find_last_of('\\') + 1);
    if (location.error != machine::kNoError || location.isDirectory ||
        current.Open(location, O_RDONLY, 0, &fd) != machine::kNoError) {
        window->Show("Hilfe - " + cp1252::ToUtf8(name), "Die Hilfedatei\n" +
                                                            cp1252::ToUtf8(dosPath) +
                                                            "\nkann nicht geöffnet werden.");
        return FALSE;
    }
    std::string text;
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(got));
    }
    close(fd);
    window->Show("Hilfe - " + cp1252::ToUtf8(name), cp1252::ToUtf8(text));
    return TRUE;
}

} // namespace kettrix::fltk
