/* Answers the end-to-end scripts' questions about PNG files:
 *   pngprobe size FILE               prints WIDTHxHEIGHT
 *   pngprobe pixel FILE X,Y          prints the pixel's colour as R,G,B
 *   pngprobe colours FILE [WxH+X+Y]  prints the number of distinct colours
 *                                    (of the whole picture or one region)
 *   pngprobe diff FILE1 FILE2 [WxH+X+Y]
 *                                    prints the number of pixels that differ
 *                                    (in the whole pictures or one region)
 * Colours are compared with their alpha; a picture without alpha counts as
 * opaque. Exits with 1 (and a message) on a file that cannot be read, a
 * point or region outside the picture, or pictures of different sizes. */
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    int width, height;
    uint32_t* pixels; /* RGBA, one word per pixel, bytes in that order */
} Picture;

static int load(const char* path, Picture* pic) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        fprintf(stderr, "pngprobe: %s: %s\n", path, image.message);
        return 0;
    }
    image.format = PNG_FORMAT_RGBA;
    pic->width = (int)image.width;
    pic->height = (int)image.height;
    pic->pixels = malloc(PNG_IMAGE_SIZE(image));
    if (!pic->pixels || !png_image_finish_read(&image, NULL, pic->pixels, 0, NULL)) {
        fprintf(stderr, "pngprobe: %s: %s\n", path, pic->pixels ? image.message : "out of memory");
        png_image_free(&image);
        free(pic->pixels);
        return 0;
    }
    return 1;
}

static uint32_t at(const Picture* pic, int x, int y) {
    return pic->pixels[(size_t)y * pic->width + x];
}

static int compare_words(const void* a, const void* b) {
    uint32_t x = *(const uint32_t*)a, y = *(const uint32_t*)b;
    return x < y ? -1 : x > y;
}

/* Reads a region WxH+X+Y (the whole picture when there is none); 0 and a
 * message when it is not inside the picture. */
static int region_of(const Picture* pic, const char* region, int* w, int* h, int* x0, int* y0) {
    *w = pic->width, *h = pic->height, *x0 = 0, *y0 = 0;
    if (region && (sscanf(region, "%dx%d+%d+%d", w, h, x0, y0) != 4 || *w <= 0 || *h <= 0 || *x0 < 0 ||
                   *y0 < 0 || *x0 > pic->width - *w || *y0 > pic->height - *h)) {
        fprintf(stderr, "pngprobe: region %s is not inside the %dx%d picture\n", region, pic->width, pic->height);
        return 0;
    }
    return 1;
}

static int colours(const Picture* pic, const char* region) {
    int w, h, x0, y0;
    if (!region_of(pic, region, &w, &h, &x0, &y0)) return 1;
    uint32_t* seen = malloc((size_t)w * h * sizeof *seen);
    if (!seen) return 1;
    size_t n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) seen[n++] = at(pic, x, y);
    qsort(seen, n, sizeof *seen, compare_words);
    size_t distinct = n ? 1 : 0;
    for (size_t i = 1; i < n; ++i) distinct += seen[i] != seen[i - 1];
    free(seen);
    printf("%zu\n", distinct);
    return 0;
}

static int pixel(const Picture* pic, const char* point) {
    int x, y;
    if (sscanf(point, "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= pic->width || y >= pic->height) {
        fprintf(stderr, "pngprobe: point %s is not inside the %dx%d picture\n", point, pic->width, pic->height);
        return 1;
    }
    uint32_t word = at(pic, x, y);
    const unsigned char* p = (const unsigned char*)&word;
    printf("%d,%d,%d\n", p[0], p[1], p[2]);
    return 0;
}

static int diff(const Picture* a, const Picture* b, const char* region) {
    if (a->width != b->width || a->height != b->height) {
        fprintf(stderr, "pngprobe: sizes differ: %dx%d and %dx%d\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    int w, h, x0, y0;
    if (!region_of(a, region, &w, &h, &x0, &y0)) return 1;
    size_t n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += at(a, x, y) != at(b, x, y);
    printf("%zu\n", n);
    return 0;
}

int main(int argc, char** argv) {
    const char* what = argc > 2 ? argv[1] : "";
    Picture pic = {0}, other = {0};
    int status = 2;
    if (!strcmp(what, "size") && argc == 3) {
        if (!load(argv[2], &pic)) return 1;
        printf("%dx%d\n", pic.width, pic.height);
        status = 0;
    } else if (!strcmp(what, "pixel") && argc == 4) {
        if (!load(argv[2], &pic)) return 1;
        status = pixel(&pic, argv[3]);
    } else if (!strcmp(what, "colours") && (argc == 3 || argc == 4)) {
        if (!load(argv[2], &pic)) return 1;
        status = colours(&pic, argc == 4 ? argv[3] : NULL);
    } else if (!strcmp(what, "diff") && (argc == 4 || argc == 5)) {
        if (!load(argv[2], &pic)) return 1;
        if (!load(argv[3], &other)) {
            free(pic.pixels);
            return 1;
        }
        status = diff(&pic, &other, argc == 5 ? argv[4] : NULL);
    } else {
        fprintf(stderr,
                "usage: pngprobe size FILE | pixel FILE X,Y | colours FILE [WxH+X+Y] | diff FILE1 FILE2 [WxH+X+Y]\n");
    }
    free(pic.pixels);
    free(other.pixels);
    return status;
}
