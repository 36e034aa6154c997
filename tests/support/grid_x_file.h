#pragma once
// A plain ".x" mesh file of the tests' and benchmarks' own, of any size up to the reader's limits.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

// A flat square grid of side by side vertices, two triangles per cell: positions and faces, and
// with detail also a normal and texture coordinates per vertex; numbers with that many decimals.
inline std::size_t writeGridFile(const std::string& path, int side, int decimals, bool detail) {
    const int vertices = side * side, faces = 2 * (side - 1) * (side - 1);
    std::string text = "xof 0303txt 0032\nMesh {\n";
    char line[256];
    const auto vectors = [&](int count, int size, auto value) {
        text += std::to_string(count) + ";\n";
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < size; ++c) {
                std::snprintf(line, sizeof line, "%.*f;", decimals, value(i, c));
                text += line;
            }
            text += i + 1 < count ? ",\n" : ";\n";
        }
    };
    const auto faceList = [&] {
        text += std::to_string(faces) + ";\n";
        int written = 0;
        for (int row = 0; row + 1 < side; ++row) {
            for (int column = 0; column + 1 < side; ++column) {
                const int corner = row * side + column;
                const int corners[2][3] = {{corner, corner + side, corner + 1},
                                           {corner + 1, corner + side, corner + side + 1}};
                for (const auto& face : corners) {
                    ++written;
                    std::snprintf(line, sizeof line, "3;%d,%d,%d;%s\n", face[0], face[1], face[2],
                                  written < faces ? "," : ";");
                    text += line;
                }
            }
        }
    };
    vectors(vertices, 3, [side](int v, int c) { return c == 0 ? double(v % side) : c == 2 ? double(v / side) : 0.0; });
    faceList();
    if (detail) {
        text += "MeshNormals {\n";
        vectors(vertices, 3, [](int, int c) { return c == 1 ? 1.0 : 0.0; });
        faceList();
        text += "}\nMeshTextureCoords {\n";
        vectors(vertices, 2, [side](int v, int c) { return double(c == 0 ? v % side : v / side) / double(side); });
        text += "}\n";
    }
    text += "}\n";
    std::ofstream(path, std::ios::binary) << text;
    return text.size();
}
