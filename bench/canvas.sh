# Canvas drawing rates (run by scripts/bench.sh, which sets VELDOR_BUILD).
"$VELDOR_BUILD/bench/bench_canvas"
