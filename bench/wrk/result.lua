-- The one summary line every wrk run prints; run.sh picks it up by its RESULT prefix.
-- Loaded by the request scripts through BENCH_WRK (this folder), which run.sh sets.
done = function(summary, latency, requests)
  local secs = summary.duration / 1e6
  io.write(string.format("RESULT requests=%d errors=%d rps=%.0f p50_ms=%.2f p99_ms=%.2f\n",
    summary.requests, summary.errors.status + summary.errors.connect + summary.errors.read +
    summary.errors.write + summary.errors.timeout, summary.requests / secs,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000))
end
