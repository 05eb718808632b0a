/* Writes what a window shows (its client area, without a frame) as an RGB
 * PNG file. Usage: xshot WINDOW-ID FILE.png
 * Exits with 1 when the window is gone, not on the screen or cannot be
 * read, leaving no file behind. It reads the pixels straight from the X
 * server, so it needs no fonts, caches or configuration. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int x_error;

static int on_x_error(Display* d, XErrorEvent* e) {
    (void)d;
    x_error = e->error_code;
    return 0;
}

/* The lowest set bit and the number of bits of a colour mask. */
static void mask_bits(unsigned long mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

/* One channel of a pixel, scaled to 0..255. */
static unsigned char channel(unsigned long pixel, int shift, int bits) {
    if (bits <= 0) return 0;
    unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return (unsigned char)(v * 255 / ((1ul << bits) - 1));
}

/* Reads the window into a buffer of width * height RGB triples. */
static unsigned char* read_window(Display* d, Window w, int* width, int* height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || x_error) {
        fprintf(stderr, "xshot: no window 0x%lx\n", (unsigned long)w);
        return NULL;
    }
    if (a.map_state != IsViewable) {
        fprintf(stderr, "xshot: window 0x%lx is not on the screen\n", (unsigned long)w);
        return NULL;
    }
    if (a.visual->class != TrueColor && a.visual->class != DirectColor) {
        fprintf(stderr, "xshot: the window's visual has no colour masks\n");
        return NULL;
    }
    XImage* img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    XSync(d, False);
    if (!img || x_error) {
        fprintf(stderr, "xshot: window 0x%lx cannot be read (X error %d)\n", (unsigned long)w, x_error);
        if (img) XDestroyImage(img);
        return NULL;
    }
    int rs, rb, gs, gb, bs, bb;
    mask_bits(a.visual->red_mask, &rs, &rb);
    mask_bits(a.visual->green_mask, &gs, &gb);
    mask_bits(a.visual->blue_mask, &bs, &bb);
    unsigned char* rgb = malloc((size_t)a.width * a.height * 3);
    if (!rgb) {
        XDestroyImage(img);
        return NULL;
    }
    unsigned char* o = rgb;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            *o++ = channel(p, rs, rb);
            *o++ = channel(p, gs, gb);
            *o++ = channel(p, bs, bb);
        }
    XDestroyImage(img);
    *width = a.width;
    *height = a.height;
    return rgb;
}

static int write_png(const char* path, const unsigned char* rgb, int width, int height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path, 0, rgb, width * 3, NULL)) {
        fprintf(stderr, "xshot: cannot write %s: %s\n", path, image.message);
        remove(path);
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: xshot WINDOW-ID FILE.png\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xshot: no display\n");
        return 1;
    }
    XSetErrorHandler(on_x_error);
    int width = 0, height = 0;
    unsigned char* rgb = read_window(d, (Window)strtoul(argv[1], NULL, 0), &width, &height);
    XCloseDisplay(d);
    if (!rgb) return 1;
    int ok = write_png(argv[2], rgb, width, height);
    free(rgb);
    return ok ? 0 : 1;
}
