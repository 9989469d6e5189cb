// One help window for the process, reused by every call: its text is the help file's.
#include "platform/backend/fltk/helpviewer.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <fstream>
#include <iterator>
#include <string>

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
    const auto location = machine::Current().Locate(dosPath);
    std::ifstream in(location.host, std::ios::binary);
    const std::string name = dosPath.substr(dosPath.find_last_of('\\') + 1);
    if (location.error != machine::kNoError || location.isDirectory || !in) {
        window->Show("Hilfe - " + cp1252::ToUtf8(name), "Die Hilfedatei\n" +
                                                            cp1252::ToUtf8(dosPath) +
                                                            "\nkann nicht geöffnet werden.");
        return FALSE;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    window->Show("Hilfe - " + cp1252::ToUtf8(name), cp1252::ToUtf8(text));
    return TRUE;
}

} // namespace kettrix::fltk
