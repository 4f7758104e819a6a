-- Selector modules (2, 3 and 8 inputs) against the "mux2", "mux3" and "mux8" steps of the
-- shared behaviour table, named by the generic table.
library ieee;
use ieee.std_logic_1164.all;
use std.textio.all;

entity tb_selectors is
  generic (table : string := "module_behaviour.tbl");
end entity tb_selectors;

architecture sim of tb_selectors is
  type nibbles is array (0 to 7) of std_logic_vector(3 downto 0);
  signal SEL2 : std_logic := '0';
  signal SEL3 : std_logic_vector(1 downto 0) := "00";
  signal SEL8 : std_logic_vector(2 downto 0) := "000";
  signal A0, A1, A2, OUT2, OUT3 : std_logic_vector(7 downto 0);
  signal N : nibbles;
  signal OUT8 : std_logic_vector(3 downto 0);
begin
  mux2 : entity work.plg_mux2to1_w8
    port map (SEL => SEL2, DIN0 => A0, DIN1 => A1, DOUT => OUT2);
  mux3 : entity work.plg_mux3to1_w8
    port map (SEL => SEL3, DIN0 => A0, DIN1 => A1, DIN2 => A2, DOUT => OUT3);
  mux8 : entity work.plg_mux8to1_w4
    port map (SEL => SEL8, DIN0 => N(0), DIN1 => N(1), DIN2 => N(2), DIN3 => N(3),
              DIN4 => N(4), DIN5 => N(5), DIN6 => N(6), DIN7 => N(7), DOUT => OUT8);

  process
    file steps_file : text;
    variable status : file_open_status;
    variable l : line;
    variable tag : string(1 to 16);
    variable tag_len : natural;
    variable sel1 : std_logic;
    variable sel2v : std_logic_vector(1 downto 0);
    variable sel3v : std_logic_vector(2 downto 0);
    variable a : std_logic_vector(7 downto 0);
    variable d : std_logic_vector(3 downto 0);
    variable want : std_logic_vector(7 downto 0);
    variable want4 : std_logic_vector(3 downto 0);
    variable row, steps, errors : natural := 0;

    procedure check(which : string; got, expected : std_logic_vector) is
    begin
      if got /= expected then
        report "FAIL line " & integer'image(row) & " (" & which & "): got " & to_string(got) &
          ", expected " & to_string(expected) severity error;
        errors := errors + 1;
      end if;
    end procedure;
  begin
    file_open(status, steps_file, table, read_mode);
    assert status = open_ok report "FAIL: cannot open the behaviour table " & table
      severity failure;
    while not endfile(steps_file) loop
      readline(steps_file, l);
      row := row + 1;
      sread(l, tag, tag_len);
      if tag_len > 0 and tag(1 to tag_len) = "mux2" then
        read(l, sel1);
        SEL2 <= sel1;
        read(l, a);
        A0 <= a;
        read(l, a);
        A1 <= a;
        read(l, want);
        steps := steps + 1;
        wait for 1 ns;
        check("mux2", OUT2, want);
      elsif tag_len > 0 and tag(1 to tag_len) = "mux3" then
        read(l, sel2v);
        SEL3 <= sel2v;
        read(l, a);
        A0 <= a;
        read(l, a);
        A1 <= a;
        read(l, a);
        A2 <= a;
        read(l, want);
        steps := steps + 1;
        wait for 1 ns;
        check("mux3", OUT3, want);
      elsif tag_len > 0 and tag(1 to tag_len) = "mux8" then
        read(l, sel3v);
        SEL8 <= sel3v;
        for i in 0 to 7 loop
          read(l, d);
          N(i) <= d;
        end loop;
        read(l, want4);
        steps := steps + 1;
        wait for 1 ns;
        check("mux8", OUT8, want4);
      end if;
    end loop;
    file_close(steps_file);
    if steps = 0 then
      report "FAIL: no selector steps in " & table severity error;
    elsif errors = 0 then
      report "PASS";
    else
      report "FAIL: " & integer'image(errors) & " errors" severity error;
    end if;
    wait;
  end process;
end architecture sim;
