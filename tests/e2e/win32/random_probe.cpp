// std::random_device in a program linked as corvane.exe is (its rand_s is
// the runtime's own): prints two of its numbers.
#include <cstdio>
#include <random>

int main() {
  std::random_device device;
  const unsigned first = device(), second = device();
  std::printf("%u %u\n", first, second);
  return 0;
}
