/* The toolkit's floor: a GtkMessageDialog and nothing else. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* dialog = gtk_message_dialog_new(NULL, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", "The floor");
  gtk_dialog_run(GTK_DIALOG(dialog));
  return 0;
}
