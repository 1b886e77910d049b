# The sizes the program draws its pictures at (compose/draw_surface.h): the figure and its mask 700x716, the
# background 700x1432. Both builds' packer checks hold the media to them, so a picture of another size stops
# the build with app.rc's line rather than showing cut off or leaving part of each frame unfilled.
set(ZORVA_PICTURE_SIZES --size=101=700x716 --size=102=700x716 --size=103=700x1432)
