-- An authenticated GET of BENCH_PATH (a list, the dashboard, or a baseline).
local token = os.getenv("TOKEN")
local path = os.getenv("BENCH_PATH")

request = function()
  return wrk.format("GET", path, {["Authorization"] = "Bearer " .. token})
end

dofile(os.getenv("BENCH_WRK") .. "/result.lua")
