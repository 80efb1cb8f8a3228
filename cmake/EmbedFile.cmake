# Writes a C++ source that holds one file as a byte array in namespace assets.
# cmake -DOUT=out.cpp -DNAME=symbol -DFILE=in.png -P EmbedFile.cmake
file(READ "${FILE}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${FILE}" NAME)
file(WRITE "${OUT}" "// Generated from ${name}.\n#include <cstddef>\n\nnamespace assets {\n"
     "extern const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
     "extern const std::size_t ${NAME}_size = ${size};\n}  // namespace assets\n")
