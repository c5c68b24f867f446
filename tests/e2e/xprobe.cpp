// What the X server shows, for the end-to-end tests:
//   xprobe pixels WINDOW X Y [X Y ...]   the colour of each point of WINDOW, as RRGGBB lines
//   xprobe selection NAME                 the text of selection NAME (PRIMARY, CLIPBOARD)
//   xprobe maps COMMAND [ARGS...]         runs COMMAND and prints how many windows it mapped,
//                                         then ends with COMMAND's exit status
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int pixels(Display *display, int argc, char **argv)
{
    const Window window = std::strtoul(argv[0], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 1;
    XImage *image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const unsigned long pixel = XGetPixel(image, std::atoi(argv[i]), std::atoi(argv[i + 1]));
        // A TrueColor visual of 8 bits a channel, as Xvfb's 24-bit screen has.
        std::printf("%06lx\n", pixel & 0xffffff);
    }
    XDestroyImage(image);
    return 0;
}

int selection(Display *display, const char *name)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "XPROBE_SELECTION", False);
    XConvertSelection(display, selection, utf8, property, window, CurrentTime);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != SelectionNotify);
    if (event.xselection.property == None)
        return 1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    if (data) {
        std::fwrite(data, 1, count, stdout);
        XFree(data);
    }
    return 0;
}

int maps(Display *display, char **command)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    XSync(display, False);
    int mapped = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            ++mapped;
    }
    std::printf("%d\n", mapped);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

} // namespace

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display || argc < 2)
        return 1;
    const std::string command = argv[1];
    int status = 1;
    if (command == "pixels" && argc >= 3)
        status = pixels(display, argc - 2, argv + 2);
    else if (command == "selection" && argc == 3)
        status = selection(display, argv[2]);
    else if (command == "maps" && argc >= 3)
        status = maps(display, argv + 2);
    std::fflush(stdout);
    XCloseDisplay(display);
    return status;
}
