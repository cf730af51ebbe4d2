#pragma once

class VyrnVertexBuffer;

/// Logs the title and sixteen values, four to a row.
void printMatrix(const char* title, const float* m);
void printMatrix(const char* title, const int* m);

/// Logs the current GL model-view matrix under `title`, then the projection matrix.
void GET_MAT(const char* title);

/// Logs every position, with scale and bias applied or, when `raw`, as three signed bytes.
void printVertexBuffer(const char* title, const VyrnVertexBuffer* buffer, bool raw);
