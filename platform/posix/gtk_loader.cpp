// The windows: the notice box and forms, drawn by the GTK module, which is
// loaded only when a window must be shown.
#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#include "base/utf8.h"
#include "platform/gtk/corvane_gtk.h"
#include "platform/posix/parts.h"
#include "platform/posix/beyond_seam.h"

namespace platform {

namespace {

struct GtkModule {
  corvane_gtk_message_box_fn messageBox = nullptr;
  corvane_gtk_show_form_fn showForm = nullptr;
  corvane_gtk_text_width_fn textWidth = nullptr;
};

// Loaded from beside the program (the build tree), from its folder under the
// prefix the program was installed to (CORVANE_MODULE_DIR beside bin/), or
// from the folder the build installs it to (CORVANE_MODULE_PATH); never
// through a search path or the current directory.
const GtkModule* LoadGtkModule() {
  static GtkModule module;
  static bool tried = false;
  if (tried) return module.showForm != nullptr ? &module : nullptr;
  tried = true;
  std::vector<std::string> candidates;
  const std::string dir = OwnDirectory();
  if (!dir.empty()) {
    candidates.push_back(dir + "/corvane-gtk.so");
    candidates.push_back(dir + "/../" CORVANE_MODULE_DIR "/corvane-gtk.so");
  }
  candidates.push_back(CORVANE_MODULE_PATH);
  for (const std::string& path : candidates) {
    // Lazily for GTK's own libraries, as a program linked with them binds
    // them (binding every symbol of GTK at once costs a tenth of the time
    // to the window); the module itself is linked to be bound at once, so a
    // module that lacks a symbol still fails here and not midway.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) continue;
    module.messageBox =
        reinterpret_cast<corvane_gtk_message_box_fn>(dlsym(handle, "corvane_gtk_message_box"));
    module.showForm =
        reinterpret_cast<corvane_gtk_show_form_fn>(dlsym(handle, "corvane_gtk_show_form"));
    module.textWidth =
        reinterpret_cast<corvane_gtk_text_width_fn>(dlsym(handle, "corvane_gtk_text_width"));
    if (module.messageBox != nullptr && module.showForm != nullptr && module.textWidth != nullptr) {
      return &module;
    }
    module = {};
    dlclose(handle);
  }
  return nullptr;
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
  if (DisplayNamed()) {
    if (const GtkModule* gtk = LoadGtkModule()) {
      const int rc = gtk->messageBox(base::Utf8FromWide(LineFeeds(text)).c_str(),
                                     base::Utf8FromWide(caption).c_str(), style);
      if (rc == CORVANE_GTK_SHOWN) return;
      if (rc != CORVANE_GTK_NO_DISPLAY) throw Failure("message box failed");
    }
  }
  if (TerminalUsable()) {
    TerminalMessageBox(text, caption);
    return;
  }
  throw Failure("nowhere to show a message box");
}

int TextWidth(const Font& font, const std::wstring& text, int dpi) {
  if (!DisplayNamed()) return -1;
  const GtkModule* gtk = LoadGtkModule();
  if (gtk == nullptr) return -1;
  return gtk->textWidth(base::Utf8FromWide(font.name).c_str(), font.size, font.bold ? 1 : 0,
                        base::Utf8FromWide(text).c_str(), dpi);
}

void ShowFormModal(const ShownForm& form, FormEvents& events) {
  if (DisplayNamed()) {
    if (const GtkModule* gtk = LoadGtkModule()) {
      // The form as it is: the module reads it in place, and delivers the
      // events to it.
      const int rc = gtk->showForm(&form, &events);
      if (rc == CORVANE_GTK_SHOWN) return;
      if (rc != CORVANE_GTK_NO_DISPLAY) throw Failure("form failed");
    }
  }
  // No display (a console, an SSH login): what the form says, on the
  // terminal, closed as the notice is; the Enter that closes it is the key
  // the form is given.
  if (!TerminalUsable()) throw Failure("nowhere to show a form");
  const FormText shown = ReadingText(form);
  TerminalMessageBox(shown.text, form.title, shown.button.empty() ? L"OK" : shown.button);
  if (!events.KeyPressed(13)) events.Closed();
}

}  // namespace platform
