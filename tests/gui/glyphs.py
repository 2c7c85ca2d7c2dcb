"""Is text on a screenshot drawn as glyphs? A face without the characters asked for draws
each as the same hollow box, and a conversion to a code page that lacks them gives the
same question mark each time. So a region of CJK text is read as ink shapes, one per run
of columns holding ink, and judged: some ink, no hollow boxes, and not one shape repeated."""


def ink_columns(image, threshold=120):
    """For each column, which rows hold ink: pixels that differ from the region's left
    edge on their own row, so a background that changes from row to row (a gradient) is
    no ink."""
    def differs(x, y, edge):
        return sum(abs(a - b) for a, b in zip(image.pixel(x, y), edge)) > threshold
    edges = [image.pixel(0, y) for y in range(image.height)]
    return [[differs(x, y, edges[y]) for y in range(image.height)] for x in range(image.width)]


def ink_shapes(image):
    """The shapes of ink in a region, left to right: each run of columns with ink, cut to
    the rows its ink spans, as strings of '#' and '.'."""
    columns = ink_columns(image)
    shapes, x = [], 0
    while x < image.width:
        if not any(columns[x]):
            x += 1
            continue
        start = x
        while x < image.width and any(columns[x]):
            x += 1
        run = columns[start:x]
        rows = [y for y in range(image.height) if any(column[y] for column in run)]
        shapes.append(tuple("".join("#" if column[y] else "." for column in run)
                            for y in range(rows[0], rows[-1] + 1)))
    return shapes


def is_box(shape):
    """Hollow boxes, one or several side by side (their edges may touch): top and bottom
    rows all ink, and inside them ink only in columns that are ink from top to bottom. A
    face without the character draws such a box; a faint side of it (antialiased) may read
    as no ink. Of the program's texts only a glyph like "口" or "コ" would read so too."""
    height, width = len(shape), len(shape[0])
    if height < 6 or width < 4 or shape[0] != "#" * width or shape[-1] != "#" * width:
        return False
    full = [all(row[x] == "#" for row in shape) for x in range(width)]
    if not (full[0] or full[-1]) or all(full):
        return False
    # The rows next to the edges may thicken them.
    return all(full[x] for row in shape[2:-2] for x, c in enumerate(row) if c == "#")


def cjk_text_fault(image):
    """None when a region of CJK text (two or more different characters) shows glyphs;
    otherwise what it shows instead."""
    shapes = ink_shapes(image)
    if not shapes:
        return "no text at all"
    boxes = sum(1 for shape in shapes if is_box(shape))
    if boxes:
        return "%d of %d shapes are boxes" % (boxes, len(shapes))
    if len(shapes) >= 2 and len(set(shapes)) == 1:
        return "the same shape %d times" % len(shapes)
    return None
