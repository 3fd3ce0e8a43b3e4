-- Signs the demo owner in, again and again.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"email":"owner@demo.kudiro.test","password":"demo-owner-1"}'

local failures = 0
response = function(status, headers, body)
  if status ~= 200 then failures = failures + 1 end
end
