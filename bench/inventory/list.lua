-- Baseline: GET /inventory without search (first page, and the till's 60 items of a branch).
local token = os.getenv("TOKEN")
local path = os.getenv("BENCH_PATH") or "/api/v1/inventory?page=1&limit=20"

request = function()
  return wrk.format("GET", path, {["Authorization"] = "Bearer " .. token})
end

done = function(summary, latency, requests)
  local secs = summary.duration / 1e6
  io.write(string.format("RESULT requests=%d errors=%d rps=%.0f p50_ms=%.2f p99_ms=%.2f\n",
    summary.requests, summary.errors.status + summary.errors.connect + summary.errors.read +
    summary.errors.write + summary.errors.timeout, summary.requests / secs,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000))
end
